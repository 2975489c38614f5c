#include "VocabularyParts.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "LineRules.h"
#include "VocabularyBuilder.h"

namespace talvane::suggest {

namespace {

// A part is read in windows of whole lines of about this size: the window's look for a Ctrl-Z
// and its words then read the same bytes from the cache.
constexpr std::size_t kWindow = std::size_t{1} << 17;

// The start of the line after the one that holds `at` (`at` itself when it starts a line after
// a line end), or the content's size.
std::size_t NextLineStart(std::string_view content, std::size_t at) {
    if (at >= content.size()) return content.size();
    const std::size_t end = lines::FindLineEnd(content, at);
    return end == lines::npos ? content.size() : lines::SkipLineEnd(content, end);
}

struct Part {
    std::string_view lines;
    VocabularyBuilder builder;
    bool endOfContent = false;  // a Ctrl-Z ends the content within this part
    std::exception_ptr failure;
};

void BuildPart(Part& part) {
    try {
        const std::string_view bytes = part.lines;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t cut = bytes.size();
            if (bytes.size() - pos > kWindow) {
                const std::size_t last = lines::FindLastLineEnd(bytes.substr(pos, kWindow));
                cut = NextLineStart(bytes, last == lines::npos ? pos + kWindow : pos + last);
            }
            std::string_view window = bytes.substr(pos, cut - pos);
            const std::size_t stop = lines::FindEndOfContent(window);
            if (stop != lines::npos) {
                // The text before the Ctrl-Z on its line is still a line; nothing after it is.
                part.builder.AddLines(window.substr(0, stop));
                part.endOfContent = true;
                return;
            }
            part.builder.AddLines(window);
            pos = cut;
        }
    } catch (...) {
        part.failure = std::current_exception();
    }
}

}  // namespace

std::shared_ptr<const BaseVocabulary::Data> VocabularyInParts(std::string_view content, unsigned parts) {
    // Each part ends where the line that holds its share's end ends, the last at the content's; a
    // share that a long line has swallowed makes no part.
    const std::size_t wanted = std::max(1U, parts);
    const std::size_t share = content.size() / wanted;
    std::vector<Part> cut(wanted);
    std::size_t count = 0;
    for (std::size_t start = 0; start < content.size(); ++count) {
        const std::size_t end =
            count + 1 == wanted ? content.size() : NextLineStart(content, std::max(start, share * (count + 1)));
        cut[count].lines = content.substr(start, end - start);
        start = end;
    }
    cut.resize(std::max<std::size_t>(count, 1));

    std::vector<std::thread> threads;
    std::vector<Part*> left;  // the parts no thread could be started for
    for (std::size_t k = 1; k < cut.size(); ++k) {
        try {
            threads.emplace_back(BuildPart, std::ref(cut[k]));
        } catch (const std::system_error&) {
            left.push_back(&cut[k]);
        }
    }
    BuildPart(cut[0]);
    for (Part* part : left) BuildPart(*part);
    for (std::thread& thread : threads) thread.join();

    for (const Part& part : cut)
        if (part.failure) std::rethrow_exception(part.failure);
    VocabularyBuilder& whole = cut[0].builder;
    for (std::size_t k = 1; k < cut.size() && !cut[k - 1].endOfContent; ++k) whole.Append(std::move(cut[k].builder));
    return whole.Finish();
}

}  // namespace talvane::suggest
