// The double-lined frame around the header and the list window, shared by both screens.
#pragma once

// Draws the frame (rows 4 to 17, columns 1 to 64) and leaves the cursor at the top left.
void DrawFrame();
