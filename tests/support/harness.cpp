/*
 * Provides the ground tests run on: a temporary directory entered as the working directory and
 * removed afterwards, readers of the screen image by row, column and attribute, and a
 * whole-program run that stops when the key script ends. ProgramTest writes its default
 * configuration on construction and launches the program with fresh screens from NewRun.
 */
#include "support/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "store/config_file.h"
#include "support/program_reset.h"

TempDir::TempDir() {
    char tmpl[] = "/tmp/orvik-test-XXXXXX";
    // When mkdtemp fails the path falls back to /tmp, and the destructor's prefix check keeps that
    // shared directory from being removed.
    char* made = mkdtemp(tmpl);
    path_ = made ? made : "/tmp";
    char cwd[4096];
    // The old directory is kept only when getcwd succeeds; otherwise the destructor stays where it
    // is.
    if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
    if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
}

TempDir::~TempDir() {
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0) {
        // Nothing more to do: the test run goes on from wherever it is.
    }
    std::string cmd = "rm -rf '" + path_ + "'";
    // Only a path with the mkdtemp template's prefix is passed to rm -rf, so the /tmp fallback is
    // left alone.
    if (path_.rfind("/tmp/orvik-test-", 0) == 0 && std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "cannot remove " << path_;
    }
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

void TempDir::WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& name) const {
    return access(File(name).c_str(), F_OK) == 0;
}

void ConsoleTest::Keys(const std::string& script) {
    ASSERT_TRUE(backend.AddKeys(script)) << "bad key script: " << script;
}

std::string ConsoleTest::Row(int row) const {
    // Columns are 1-based, so a whole row is columns 1 through 80.
    return Text(row, 1, 80);
}

std::string ConsoleTest::Text(int row, int col, int count) const {
    return CellText(ScreenImage(), row, col, count);
}

std::string ConsoleTest::Trimmed(int row) const {
    std::string r = Row(row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
}

uint8_t ConsoleTest::Char(int row, int col) const {
    return CellChar(ScreenImage(), row, col);
}

uint8_t ConsoleTest::Attr(int row, int col) const {
    return CellAttr(ScreenImage(), row, col);
}

std::vector<uint8_t> ConsoleTest::Snapshot() const {
    return std::vector<uint8_t>(ScreenImage(), ScreenImage() + kScreenBytes);
}

ProgramTest::ProgramTest() {
    WriteConfig("[Display]\nPromptDelay=0\n");
}

void ProgramTest::WriteConfig(const std::string& text) {
    dir.Write("orvik.cfg", text);
}

int ProgramTest::Run(const std::string& script) {
    Keys(script);
    // status keeps -1000 when ScriptEnded is thrown before RunProgram returns, since the lambda
    // never gets to assign it.
    int status = -1000;
    RunUntilScriptEnds([&] { status = RunProgram(NewRun(), ProgramPath(), &backend); });
    return status;
}

std::string Cp437ToUtf8(const std::string& text) {
    static const char* const kHigh[128] = {
        "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
        "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
        "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
        "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
        "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
        "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
        "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
        "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
    std::string out;
    for (char ch : text) {
        const auto c = uint8_t(ch);
        // Bytes 0x80 and up index the table from 0 (0x80 is entry 0), bytes below 0x20 become '?',
        // and the rest pass unchanged.
        if (c >= 0x80) {
            out += kHigh[c - 0x80];
        } else if (c < 0x20) {
            out += '?';
        } else {
            out += char(c);
        }
    }
    return out;
}
