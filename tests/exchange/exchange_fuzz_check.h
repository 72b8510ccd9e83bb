// The property the import fuzz target checks, shared with the test that replays its seeds: any
// bytes as an import file are refused, with a reason and the inventory file left as it was, or
// taken; what was taken exports, imports and exports again to the same text.
#pragma once
#include <fcntl.h>

#include <string>
#include <string_view>

#include "exchange/exchange_file.h"
#include "reliability/fuzz_checks.h"

namespace exchange_check {

// Runs an import of the workspace's file into inventory ("" the configured one).
inline int Import(FuzzWorkspace& ws, ExchangeFormat format, const char* file, const char* inventory,
                  std::string& errors) {
    ws.Reset();
    ws.state.session.inventoryOption = *inventory ? ws.Path(inventory) : "";
    errors.clear();
    const int status =
        ImportInventory(ws.state.session, ws.Program(), ws.Path(file), format, errors);
    ws.Finish();
    return status;
}

// The export of inventory; "" or what went wrong.
inline std::string Export(FuzzWorkspace& ws, ExchangeFormat format, const char* inventory,
                          std::string& text) {
    ws.Reset();
    ws.state.session.inventoryOption = ws.Path(inventory);
    const int fd = Files().Open(ws.Path("export").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string errors;
    const int status = ExportInventory(ws.state, ws.Program(), format, fd, errors);
    Files().Close(fd);
    ws.Finish();
    text = std::string(ws.Read("export"));
    return status == 0 ? "" : "an imported inventory does not export: " + errors;
}

}  // namespace exchange_check

// The first byte picks the format (even: CSV, odd: JSON), the rest is the file to import over
// the sample inventory.
inline std::string CheckImportBytes(FuzzWorkspace& ws, std::string_view input) {
    using namespace exchange_check;
    if (input.empty()) return "";
    const ExchangeFormat format =
        uint8_t(input[0]) % 2 ? ExchangeFormat::Json : ExchangeFormat::Csv;
    ws.StartLoaded();
    ws.Finish();
    ws.Write("import", input.substr(1));
    const std::string before(ws.Read("SHOPLIST.ORV"));
    std::string errors;
    if (Import(ws, format, "import", "", errors) != 0) {
        if (ws.Read("SHOPLIST.ORV") != before) return "a refused import changed the inventory";
        return errors.empty() ? "an import refused without a reason" : "";
    }
    std::string first, second;
    std::string problem = Export(ws, format, "SHOPLIST.ORV", first);
    if (!problem.empty()) return problem;
    ws.Write("again", first);
    if (Import(ws, format, "again", "copy.orv", errors) != 0) {
        return "an export is refused on import: " + errors;
    }
    problem = Export(ws, format, "copy.orv", second);
    if (!problem.empty()) return problem;
    return first == second ? "" : "an export imported and exported again differs";
}
