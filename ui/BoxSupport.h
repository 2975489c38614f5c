#pragma once

class QWidget;

// Makes the program's resources (icons, pictures) available; safe to call often.
void ensureTalvaneResources();

// Puts a top-level window in the middle of the available area of its screen
// (the screen of its parent when it has one).
void centreOnScreen(QWidget* window);
