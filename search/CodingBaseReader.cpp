#include "CodingBaseReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace talvane {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace

CodingBaseReader::CodingBaseReader(std::size_t bufferSize) : readSize_(std::max<std::size_t>(bufferSize, 1)) {}

CodingBaseReader::~CodingBaseReader() { Close(); }

bool CodingBaseReader::Open(const std::string& fileName) {
    Close();
    error_.clear();
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error_ = SystemReason(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error_ = SystemReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = SystemReason(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    if (capacity_ < readSize_) {
        buffer_.reset(new char[readSize_]);
        capacity_ = readSize_;
    }
    begin_ = end_ = 0;
    endOfContent_ = false;
    skipLeadingLf_ = false;
    return true;
}

void CodingBaseReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    endOfContent_ = true;
    skipLeadingLf_ = false;
}

bool CodingBaseReader::Fill() {
    if (endOfContent_ || fd_ < 0) return false;
    // Keep the unconsumed part (a line not yet complete) at the front, and make room for it
    // to grow: a line longer than the buffer doubles the buffer, so long lines cost few reads.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }

    ssize_t got;
    do {
        got = ::read(fd_, buffer_.get() + end_, capacity_ - end_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = SystemReason(errno);
        endOfContent_ = true;
        return false;
    }
    if (got == 0) {
        endOfContent_ = true;
        return false;
    }
    const std::size_t fresh = end_;
    end_ += static_cast<std::size_t>(got);
    if (const void* z = std::memchr(buffer_.get() + fresh, kCtrlZ, end_ - fresh)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.get());
        endOfContent_ = true;
    }
    if (skipLeadingLf_ && end_ > begin_) {
        if (buffer_[begin_] == kLf) ++begin_;
        skipLeadingLf_ = false;
    }
    return true;
}

bool CodingBaseReader::AtEnd() {
    while (begin_ >= end_) {
        if (!Fill()) return begin_ >= end_;
    }
    return false;
}

std::string CodingBaseReader::ReadLine() {
    std::size_t scanned = 0;  // bytes after begin_ already known to hold no CR
    for (;;) {
        const char* start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        if (const void* cr = std::memchr(start + scanned, kCr, available - scanned)) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            std::string line(start, length);
            begin_ += length + 1;
            if (begin_ < end_) {
                if (buffer_[begin_] == kLf) ++begin_;
            } else {
                skipLeadingLf_ = true;
            }
            return line;
        }
        scanned = available;
        if (!Fill()) {
            std::string line(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
    }
}

bool CodingBaseReader::NextBlock(std::string_view& block) {
    std::size_t scanned = 0;  // bytes after begin_ already known to hold no CR
    for (;;) {
        const std::size_t available = end_ - begin_;
        if (available > 0) {
            const char* start = buffer_.get() + begin_;
            if (endOfContent_) {
                block = std::string_view(start, available);
                begin_ = end_;
                return true;
            }
            const void* cr = ::memrchr(start + scanned, kCr, available - scanned);
            if (cr != nullptr) {
                std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(cr) - start) + 1;
                if (stop < available) {
                    if (start[stop] == kLf) ++stop;
                } else {
                    skipLeadingLf_ = true;
                }
                block = std::string_view(start, stop);
                begin_ += stop;
                return true;
            }
            scanned = available;
        } else if (endOfContent_) {
            return false;
        }
        // Fill moves the unconsumed bytes to the front, so the scanned prefix stays scanned.
        // At the end of content the loop hands out what is left: the last line.
        if (!Fill() && Failed()) return false;
    }
}

namespace {

#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t CountCarriageReturnsAvx2(const char*& p, std::size_t& n) {
    const __m256i cr = _mm256_set1_epi8(kCr);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t count = 0;
    // Byte counters overflow after 255 rounds: sum them up before that.
    while (n >= 32) {
        const std::size_t rounds = std::min<std::size_t>(n / 32, 255);
        __m256i acc = zero;
        for (std::size_t i = 0; i < rounds; ++i) {
            const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            acc = _mm256_sub_epi8(acc, _mm256_cmpeq_epi8(chunk, cr));
            p += 32;
        }
        const __m256i sums = _mm256_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
        n -= rounds * 32;
    }
    return count;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t CountCarriageReturns(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t count = 0;
#if defined(__x86_64__)
    if (kHasAvx2) count += CountCarriageReturnsAvx2(p, n);
#endif
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i zero = _mm_setzero_si128();
    while (n >= 16) {
        const std::size_t rounds = std::min<std::size_t>(n / 16, 255);
        __m128i acc = zero;
        for (std::size_t i = 0; i < rounds; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(chunk, cr));
            p += 16;
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        n -= rounds * 16;
    }
#endif
    count += static_cast<std::size_t>(std::count(p, p + n, kCr));
    return count;
}

std::size_t CountBlockLines(std::string_view block) {
    std::size_t lines = CountCarriageReturns(block);
    // A last line without a line end counts too.
    const std::size_t lastCr = block.rfind(kCr);
    std::size_t tail = lastCr == std::string_view::npos ? 0 : lastCr + 1;
    if (lastCr != std::string_view::npos && tail < block.size() && block[tail] == kLf) ++tail;
    if (tail < block.size()) ++lines;
    return lines;
}

}  // namespace talvane
