#pragma once

#include <functional>

class QWidget;

// Benchmark builds only: logs "<label> at <ms> ms" on the monotonic clock (the one
// app_cold_start.py reads) and quits, as soon as the first frame in which `widget` painted
// while `ready()` held has been drawn and handed to the display.
void markFirstFrame(QWidget* widget, const char* label, std::function<bool()> ready = {});
