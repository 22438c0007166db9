#pragma once

class MainWindow;
class SM_B;

// The window's reactions to the upgrade flow, and the install button's request to it.
// Every connection has the window as its context, so none outlives the window.
void connectFlowToWindow(SM_B *flow, MainWindow *window);
