// The floor for start-up and memory: initialise ncurses, draw one full 80x25 frame in the
// program's colours, end.
#include <curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLACK);
    init_pair(2, COLOR_BLACK, COLOR_WHITE);
    init_pair(3, COLOR_WHITE, COLOR_GREEN);
    for (int row = 0; row < 25; ++row) {
        attrset(COLOR_PAIR(row == 17 ? 2 : (row >= 8 && row <= 10 ? 3 : 1)));
        for (int col = 0; col < 80; ++col) {
            if (row == 3 || row == 16) {
                mvaddstr(row, col, col == 0 ? "╔" : col == 63 ? "╗" : col < 63 ? "═" : " ");
            } else {
                mvaddch(row, col, col == 0 || col == 63 ? ACS_VLINE : ' ');
            }
        }
    }
    refresh();
    endwin();
    return 0;
}
