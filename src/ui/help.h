// The help screens: key summaries shown as text pop-ups until any key.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Each shows its box until a key; the bar, menu or editor that called it goes on. The list
// screens close their Locating box before calling theirs (the toolkit does not reach up into the
// screens).
void HelpInventoryScreen();
void HelpShopScreen();
void HelpMenuBar();
void HelpAddItemForm();
void HelpEditItemForm();
void HelpLineEditor();
void HelpOptionsDialog();
void HelpCouponsDialog();

// One help box: its lines (code page 437, frame included) and where it stands.
struct HelpScreenLayout {
    int row;
    int column;
    std::vector<std::string> lines;
};
enum class HelpScreen { Inventory, Shop, MenuBar, AddItem, EditItem, LineEditor, Options, Coupons };
HelpScreenLayout HelpLayout(HelpScreen which);
