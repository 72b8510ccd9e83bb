// The prompt box: timed messages and one-line questions.
#pragma once

// n <= 0: shows message for the prompt delay, returns 0. n > 0: asks, answer holds the default
// (room for n + 1); returns 0 when cancelled or empty, else the accepted answer's length.
int PromptBox(const char* message, char* answer, int n);
// Message mode.
void ShowMessage(const char* message);
// Seconds a message stays up: Display/PromptDelay, 3 by default; read at every message.
int PromptDelay();
