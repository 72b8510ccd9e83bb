#include "exchange/json_document.h"

#include "core/text_format.h"

namespace {

// Deeper than the format's five levels (the document, items, an item, stores, a store) is not an
// inventory; nor is an object of more members than an item has, nor more values than 250 items
// hold. The limits keep the document small, and every lookup of a member short.
constexpr size_t kDeepest = 8;
constexpr size_t kMostValues = size_t(1) << 16;

// Builds the document and keeps the parser's complaint instead of throwing it; refuses a
// document beyond the limits, and a member given twice in one object, with its path.
class ParseCapture : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    ParseCapture(Json& document, size_t mostMembers)
        : Dom(document, false), mostMembers_(mostMembers) {}

    bool null() { return Value() && Dom::null(); }
    bool boolean(bool v) { return Value() && Dom::boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && Dom::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && Dom::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value() && Dom::number_float(v, s);
    }
    bool string(string_t& v) { return Value() && Dom::string(v); }
    bool binary(binary_t& v) { return Value() && Dom::binary(v); }
    bool start_object(std::size_t n) { return Enter(true) && Dom::start_object(n); }
    bool start_array(std::size_t n) { return Enter(false) && Dom::start_array(n); }
    bool end_object() {
        open_.pop_back();
        return Dom::end_object();
    }
    bool end_array() {
        open_.pop_back();
        return Dom::end_array();
    }
    bool key(string_t& name) {
        std::vector<std::string>& keys = open_.back().keys;
        if (keys.size() == mostMembers_) {
            return Refuse(PlaceOf(open_.size() - 1),
                          FormatText("more than %zu members", mostMembers_));
        }
        for (const std::string& seen : keys) {
            if (seen == name) return Refuse(Join(PlaceOf(open_.size() - 1), name), "given twice");
        }
        keys.push_back(name);
        return Dom::key(name);
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) {
        what = error.what();
        at = position;
        return false;
    }

    std::string what;
    size_t at = 0;          // bytes read when the parser gave up
    ExchangeError refusal;  // a limit passed or a member given twice; what is empty then

  private:
    // An array or object being read.
    struct Level {
        bool object = false;
        size_t elements = 0;            // an array's, so far
        std::vector<std::string> keys;  // an object's, so far
    };

    static std::string Join(const std::string& place, const std::string& key) {
        return place.empty() ? Excerpt(key) : place + "." + Excerpt(key);
    }

    // The path of the value the first count open arrays and objects lead to, as the reader's
    // errors name it: "" for the document.
    std::string PlaceOf(size_t count) const {
        std::string place;
        for (size_t k = 0; k < count; ++k) {
            const Level& level = open_[k];
            if (level.object) {
                place = Join(place, level.keys.back());
            } else {
                place += FormatText("[%zu]", level.elements - 1);
            }
        }
        return place;
    }

    bool Refuse(const std::string& place, const std::string& message) {
        refusal = {place.empty() ? "the JSON text" : place, message};
        return false;
    }

    bool Value() {
        if (!open_.empty() && !open_.back().object) ++open_.back().elements;
        if (++values_ > kMostValues) {
            return Refuse(PlaceOf(open_.size()), FormatText("more than %zu values", kMostValues));
        }
        return true;
    }

    bool Enter(bool object) {
        if (!Value()) return false;
        if (open_.size() == kDeepest) {
            return Refuse(PlaceOf(open_.size()),
                          FormatText("nested deeper than %zu levels", kDeepest));
        }
        open_.push_back({object, 0, {}});
        return true;
    }

    std::vector<Level> open_;
    size_t values_ = 0;
    size_t mostMembers_;
};

// The parser quotes the token it stopped in, which may run to the end of the file:
// "...; last read: '<token>'", perhaps followed by "; expected ...".
std::string ParseMessage(const std::string& text) {
    const std::string lastRead = "; last read: '";
    const size_t at = text.find(lastRead);
    if (at == std::string::npos) return EscapeControls(text);
    const size_t from = at + lastRead.size();
    size_t end = text.rfind("'; expected ");
    if (end == std::string::npos || end < from) end = text.size() - 1;
    if (end < from || text[end] != '\'') return EscapeControls(text);
    return EscapeControls(text.substr(0, at)) +
           "; last read: " + Quoted(std::string_view(text).substr(from, end - from)) +
           EscapeControls(text.substr(end + 1));
}

// "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error ..." as the
// place and the message; a complaint without a place (a number too large) gets the parser's.
ExchangeError ParseFault(const ParseCapture& capture, std::string_view json) {
    const std::string& what = capture.what;
    const size_t close = what.find("] ");
    std::string text = close == std::string::npos ? what : what.substr(close + 2);
    const std::string at = "parse error at ";
    if (text.rfind(at, 0) == 0) {
        size_t colon = text.find(": ", at.size());
        if (colon != std::string::npos) {
            return {text.substr(at.size(), colon - at.size()),
                    ParseMessage(text.substr(colon + 2))};
        }
    }
    const size_t end = capture.at < json.size() ? capture.at : json.size();
    const size_t lineEnd = json.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t lineStart = lineEnd == std::string_view::npos || end == 0 ? 0 : lineEnd + 1;
    return {
        "line " + std::to_string(LineAt(json, end)) + ", column " + std::to_string(end - lineStart),
        ParseMessage(text)};
}

}  // namespace

bool ParseJsonDocument(std::string_view text, Json& document, ExchangeError& error,
                       size_t mostMembers) {
    const size_t bad = InvalidUtf8At(text);
    if (bad != std::string_view::npos) {
        error = {"line " + std::to_string(LineAt(text, bad)), "not valid UTF-8"};
        return false;
    }
    ParseCapture capture(document, mostMembers);
    if (!Json::sax_parse(text, &capture) || !capture.what.empty()) {
        error = capture.what.empty() ? capture.refusal : ParseFault(capture, text);
        return false;
    }
    return true;
}
