#pragma once

/// Object tags the window framework looks for, used by their member names.
enum class Tag : int {
    GuiCamera = 0,   // the UI camera
    WindowRoot = 1,  // the root object of a window
};

/// The tag text of a member ("GuiCamera").
const char* TagText(Tag tag);
