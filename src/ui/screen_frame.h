// The double-lined frame around the header and the list window, shared by both screens, and the
// blanking of what lies inside it.
#pragma once
#include <cstdint>

class ScreenView;
struct Session;

// Draws the frame (rows 4 to 17, columns 1 to 64) and leaves the cursor at the top left.
void DrawFrame();
// Blanks header rows 1 to 3 and the titles' row 5 inside the frame.
void BlankHeaderRows();
// Blanks the ten lines of the list window in the attribute.
void BlankListWindow(uint8_t attribute);
// A list screen comes up: the header rows blanked and its header drawn, the list window blanked
// in the attribute. Its list is for the screen to draw.
void EnterListScreen(ScreenView& view, uint8_t blankAttribute);
// Row 19, below the frame: while the file is read-only, says so and where Save puts the changes;
// blank otherwise.
void DrawReadOnlyMarker(const Session& session);
