#pragma once
#include "continentmap/count_map.h"

// Marks a handler of the continent map window as running, so that an unload
// meanwhile only hides the window: it is removed once the last handler has
// left, never under one.
class CountMapHandler {
public:
    explicit CountMapHandler(CountMap& window) : Window(window) { ++Window.RunningHandlers; }
    ~CountMapHandler() {
        if (--Window.RunningHandlers == 0 && Window.DeleteWhenIdle) Window.deleteLater();
    }
    CountMapHandler(const CountMapHandler&) = delete;
    CountMapHandler& operator=(const CountMapHandler&) = delete;

private:
    CountMap& Window;
};
