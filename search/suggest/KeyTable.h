#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace talvane::suggest {

// A table of distinct keys by open addressing, the keys held by the caller's entries and
// numbered 0, 1, 2... in the order they were added: the building of a vocabulary looks each word
// and each code up once, so a look-up is kept to a probe or two and one comparison, in slots
// small enough to stay in the cache. The table keeps each key's hash, so that growing hashes
// nothing again.
class KeyTable {
public:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    KeyTable() : slots_(1024), mask_(slots_.size() - 1) {}

    // The number of the key of this hash for which `sameKey(number)` holds, or `fresh` when there
    // is none: then `fresh` is recorded for it, and must be the number of keys the table holds.
    template <typename SameKey>
    std::uint32_t FindOrAdd(std::uint64_t hash, std::uint32_t fresh, const SameKey& sameKey) {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.index == kAbsent) {
                hashes_.push_back(hash);
                // Grown before the new key goes in: the keys are all there to be placed again.
                if (hashes_.size() * 2 > slots_.size()) {
                    Grow();
                } else {
                    slot = {tag, fresh};
                }
                return fresh;
            }
            if (slot.tag == tag && sameKey(slot.index)) return slot.index;
        }
    }

    std::size_t Size() const { return hashes_.size(); }
    std::uint64_t HashOf(std::uint32_t number) const { return hashes_[number]; }

private:
    struct Slot {
        std::uint32_t tag = 0;  // the hash's high half
        std::uint32_t index = kAbsent;
    };

    void Grow() {
        slots_.assign(slots_.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (std::size_t number = 0; number < hashes_.size(); ++number) {
            const std::uint64_t hash = hashes_[number];
            std::size_t i = hash & mask_;
            while (slots_[i].index != kAbsent) i = (i + 1) & mask_;
            slots_[i] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(number)};
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_;                   // the slots' count less one, a power of two less one
    std::vector<std::uint64_t> hashes_;  // by number
};

// The first 16 bytes of a key, zero bytes after its end: two numbers that tell most keys (a word
// is some 8 letters long) apart without reading their bytes again.
struct KeyHead {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const KeyHead&) const = default;
};

// The hash of a key: its bytes zero-padded to a multiple of eight and to sixteen at least, taken
// eight at a time, ended by the finish of MurmurHash3. The table takes its low bits for the slot
// and its high half as the tag.
//
// The Padded forms read 16 bytes from the key's start, and the last eight bytes whole, the bytes
// past the key left out: up to 16 bytes from its start, and 7 after its end, must be readable.
// The others read only the key's bytes, with the same results.
namespace key_hash {
inline constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ULL;

inline std::uint64_t Load(const char* p) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, p, sizeof chunk);
    return chunk;
}
// The mask that keeps the first `bytes` (0 to 8) bytes of a loaded chunk, as memcpy of those
// bytes into a zero chunk leaves them.
constexpr std::uint64_t FirstBytesMask(std::size_t bytes) {
    if (bytes >= 8) return ~std::uint64_t{0};
    if (bytes == 0) return 0;
    if constexpr (std::endian::native == std::endian::little) return (std::uint64_t{1} << (8 * bytes)) - 1;
    return ~(~std::uint64_t{0} >> (8 * bytes));
}
struct Masks {
    std::uint64_t of[9];
    constexpr Masks() : of{} {
        for (std::size_t b = 0; b <= 8; ++b) of[b] = FirstBytesMask(b);
    }
};
inline constexpr Masks kMasks{};

inline std::uint64_t Step(std::uint64_t hash, std::uint64_t chunk) {
    hash = (hash ^ chunk) * kStep;
    return hash ^ (hash >> 32);
}
inline std::uint64_t Finish(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 33);
}
}  // namespace key_hash

inline KeyHead HeadPadded(const char* key, std::size_t size) {
    const std::size_t second = size > 8 ? size - 8 : 0;
    return {key_hash::Load(key) & key_hash::kMasks.of[size < 8 ? size : 8],
            key_hash::Load(key + 8) & key_hash::kMasks.of[second < 8 ? second : 8]};
}

inline KeyHead HeadOf(std::string_view key) {
    char bytes[16] = {};
    std::memcpy(bytes, key.data(), key.size() < 16 ? key.size() : 16);
    return {key_hash::Load(bytes), key_hash::Load(bytes + 8)};
}

inline std::uint64_t HashPadded(const char* key, std::size_t size, const KeyHead& head) {
    std::uint64_t hash = key_hash::Step(key_hash::Step(size, head.low), head.high);
    for (std::size_t at = 16; at < size; at += 8)
        hash = key_hash::Step(hash, key_hash::Load(key + at) & key_hash::kMasks.of[size - at < 8 ? size - at : 8]);
    return key_hash::Finish(hash);
}

inline std::uint64_t HashBytes(std::string_view key) {
    const KeyHead head = HeadOf(key);
    std::uint64_t hash = key_hash::Step(key_hash::Step(key.size(), head.low), head.high);
    for (std::size_t at = 16; at < key.size(); at += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, key.data() + at, key.size() - at < 8 ? key.size() - at : 8);
        hash = key_hash::Step(hash, chunk);
    }
    return key_hash::Finish(hash);
}

// Whether the `size` bytes at `a` and at `b` are the same, read a few at a time by loads that
// overlap rather than run past them: the keys compared are mostly short, and a call to memcmp
// costs more than the comparison.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    auto load4 = [](const char* p) {
        std::uint32_t v = 0;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    auto load2 = [](const char* p) {
        std::uint16_t v = 0;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (key_hash::Load(a + at) != key_hash::Load(b + at)) return false;
        return key_hash::Load(a + size - 8) == key_hash::Load(b + size - 8);
    }
    if (size >= 4) return load4(a) == load4(b) && load4(a + size - 4) == load4(b + size - 4);
    if (size >= 2) return load2(a) == load2(b) && load2(a + size - 2) == load2(b + size - 2);
    return size == 0 || *a == *b;
}

}  // namespace talvane::suggest
