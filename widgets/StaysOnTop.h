#pragma once

class QWidget;

// Turns the stay-on-top hint of a top-level window on or off, keeping its native window when it has one.
void setStaysOnTop(QWidget& window, bool onTop);
