#pragma once

class QWidget;

// Captions that a translation makes longer, on a form placed by hand: each
// label, button and check box gets the width its text needs, never less than
// the width the form gave it (a label given width 0 is as wide as its text),
// and the controls to its right in its row move along as far as it grew into
// them (a pushed edit or list keeps its right edge and gives up width).
// Controls in a layout are left to it. Each call starts from the places the
// form gave its controls, so a shorter language gets them back exactly.
// Called at the end of every Set_Lang.
void fitCaptions(QWidget *form);
