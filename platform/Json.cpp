#include "platform/Json.h"

#include <algorithm>
#include <cstdio>

#include "platform/Utf8.h"

namespace velun {
namespace {

std::string at(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters, not the bytes of one.
    const std::size_t column = 1 + codePointCount(text.substr(lineStart, offset - lineStart));
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset where nesting first goes past the limit, or npos. Strings and comments do not count.
std::size_t tooDeep(std::string_view text, bool comments, int maxDepth) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool parseJson(std::string_view text, Json& out, std::string& error, bool comments, int maxDepth) {
    if (const std::size_t deep = tooDeep(text, comments, maxDepth); deep != std::string_view::npos) {
        error = "parse error at " + at(text, deep) + ": nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end(), nullptr, true, comments);
        return true;
    } catch (const Json::parse_error& e) {
        // The library's message names its own position; ours counts characters.
        std::string what = e.what();
        if (const auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = "parse error at " + at(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what;
        return false;
    } catch (const Json::exception& e) {
        // A number beyond a double's range is the library's out_of_range, not a parse_error.
        std::string what = e.what();
        if (const auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        error = "parse error: " + what;
        return false;
    }
}

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace velun
