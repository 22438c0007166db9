#pragma once

// The program paints with the raster engine only, yet by default the X11 platform plugin
// loads its OpenGL integration, which brings Mesa and LLVM into the process: tens of MiB,
// a slower start, and a dearer start of every dfu-util run, since each start copies the
// process's memory map. Created before the application object, this turns the
// integration off unless the user chose one. The plugin reads the setting when it creates
// the first window, so restore() puts the environment back only once the main window
// exists; the worker's dfu-util runs then inherit it as it was.
class OpenGlIntegrationOff
{
public:
    OpenGlIntegrationOff();
    void restore();

private:
    bool changed = false;
};
