#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace talvane::suggest {

// Texts kept one after the other in a few large blocks, each text where it was first put for as
// long as the arena (moves included): a vocabulary's codes and labels cost their bytes and no
// allocation each.
class TextArena {
public:
    // A copy of `text` that stays where it is.
    std::string_view Keep(std::string_view text) {
        if (free_ < text.size()) NewBlock(text.size());
        char* at = blocks_.back().get() + (sizes_.back() - free_);
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        free_ -= text.size();
        return {at, text.size()};
    }

    // Takes in the blocks of `other`: the texts it kept stay where they are, now held here.
    void Append(TextArena&& other) {
        for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
        sizes_.insert(sizes_.end(), other.sizes_.begin(), other.sizes_.end());
        held_ += other.held_;
        // New texts go into a block of their own rather than into one of the other's.
        free_ = 0;
        other = TextArena();
    }

    // The bytes of the blocks.
    std::size_t Held() const { return held_; }

private:
    // Blocks grow from a few kilobytes, so that a base of few codes holds little, to a quarter of a
    // megabyte; a longer text has a block of its own size.
    static constexpr std::size_t kFirstBlock = std::size_t{4} << 10;
    static constexpr std::size_t kLargestBlock = std::size_t{256} << 10;

    void NewBlock(std::size_t least) {
        const std::size_t size =
            std::max(least, sizes_.empty() ? kFirstBlock : std::min(sizes_.back() * 2, kLargestBlock));
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        sizes_.push_back(size);
        held_ += size;
        free_ = size;
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> sizes_;
    std::size_t free_ = 0;  // at the end of the last block
    std::size_t held_ = 0;
};

}  // namespace talvane::suggest
