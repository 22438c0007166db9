#pragma once

#include <QObject>

class TestGui : public QObject
{
    Q_OBJECT

private slots:
    void carriedLayoutFile();
    void labelReadingRules_data();
    void labelReadingRules();
    void circleReadingRules_data();
    void circleReadingRules();
    void documentShapes_data();
    void documentShapes();
    void labelLookup_data();
    void labelLookup();
    void loadGuiSettingsFromFile();
    void labelTextForms_data();
    void labelTextForms();
    void settingsTextForm();

    void progressBarTimings_data();
    void progressBarTimings();
    void progressBarRunEndsByItself();
    void progressBarRestartsFromMinimum();
    void progressBarShowsReportedValue();
    void stallWatch();
    void installButton_data();
    void installButton();
    void circleGeometry_data();
    void circleGeometry();
    void circlePaintsARing();
    void createCircles();
    void startupFailureBox_data();
    void startupFailureBox();

    void windowGeometry_data();
    void windowGeometry();
    void carriedLayoutWindow();
    void labelCreation_data();
    void labelCreation();
    void revisionLabels_data();
    void revisionLabels();
    void labelFontsAndColours();
    void circlesAreScaled();
    void downloadMode_data();
    void downloadMode();
    void keys_data();
    void keys();
    void statusReactions_data();
    void statusReactions();
    void reactionsWithoutStatusLabel();

    void flowDrivesWindow_data();
    void flowDrivesWindow();
    void flowOutlivesWindow();
    void progressOnTheBar_data();
    void progressOnTheBar();
    void progressOutsideAWrite();
    void restartNoteEndsWhenTheDeviceStaysAway();
    void installWithTheDownloadToggle_data();
    void installWithTheDownloadToggle();
    void stopQuestion_data();
    void stopQuestion();
    void noStopQuestionWithoutDownload();

    void accessibleFlowStates_data();
    void accessibleFlowStates();
};
