#pragma once

class QWidget;

namespace talvane {

// The keyboard rules of this program's windows. They hold the same under every platform theme
// because they act before the focused control, its containers or Qt's shortcut map see the key:
//
// - Enter (Return or the keypad's Enter) presses the focused push button; in an editable
//   multi-line text it is a new line; anywhere else it runs the window's default button on show
//   (the default button of the page in front, or of the box).
// - Alt+letter does one definite thing, found in this order: the button on show that carries
//   that access key (a radio button is selected, as by a click, and takes the focus), then the
//   menu bar's first menu when its title carries it (opened, its first entry highlighted), then
//   the first toolbar button that carries it, then the page tab that carries it. A letter none
//   of them carries goes on to Qt (the menu bar's other menus, for instance).
// - F10 opens the menu bar's first menu.
//
// While the menu bar itself has the focus (after Alt pressed and released alone), its own
// keys apply.
void InstallWindowKeys(QWidget* window);

}  // namespace talvane
