// Line breaking of text labels.
#include "engine/ui/graphics.h"

namespace ff {
namespace {

// Turns label text into measured lines: split cuts it into paragraphs at newlines and each
// paragraph into words at spaces, then breakLines packs words greedily and has the caller's
// measure size each finished line. The pieces are views into the text, which must outlive them; n
// separators give n + 1 pieces, some possibly empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::vector<TextLine> breakLines(std::string_view text, float fontSize, bool bold, float maxWidth,
                                 const MeasureText& measure) {
    std::vector<TextLine> lines;
    const auto emit = [&](std::string line) {
        // An empty line still takes a line's height.
        glm::vec2 size = measure(line.empty() ? std::string_view(" ") : line, fontSize, bold);
        if (line.empty()) size.x = 0.0f;
        lines.push_back(TextLine{std::move(line), size});
    };
    for (std::string_view paragraph : split(text, '\n')) {
        std::string line;
        for (std::string_view word : split(paragraph, ' ')) {
            // Leading, trailing and doubled spaces give empty pieces; dropping them collapses each
            // run of spaces to one.
            if (word.empty()) continue;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && measure(candidate, fontSize, bold).x > maxWidth) {
                emit(std::move(line));
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
        }
        // Runs for blank paragraphs too: "a\n\nb" gives three lines.
        emit(std::move(line));
    }
    return lines;
}

}  // namespace ff
