// rb482-editor: the desktop editor and remote control.
#include "ui/app/editor_app.h"

int main(int argc, char** argv) { return rb482::RunEditor(argc, argv); }
