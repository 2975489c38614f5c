// The one Search storing its answers by the rules of their place: the receipt of what it wrote,
// the private copy in a shared folder, and what the next narrowing then reads.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "AnswerPlace.h"
#include "AnswerReceipt.h"
#include "AnswerTestSupport.h"
#include "PreviousAnswers.h"
#include "Search.h"

namespace talvane {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::WriteFile;

class Collect : public ScanConsumer {
public:
    bool Matched(const Match& match) override {
        lines.append(match.line).append("\n");
        return true;
    }
    std::string lines;
};

SearchOutcome Store(const char* term) {
    SearchRequest request;
    request.sourceFile = "CIM97.CSV";
    request.fields[0] = term;
    request.storeAnswers = true;
    Collect consumer;
    return Search(request, consumer);
}

std::string Narrowed(const char* term) {
    const PreviousAnswers previous = ChoosePreviousAnswers(PlaceOfCurrentFolder());
    if (previous.refused) return "refusé";
    SearchRequest request;
    request.sourceFile = previous.file;
    request.fields[0] = term;
    request.storeAnswers = true;  // as the window asks: a narrowing never stores
    Collect consumer;
    const SearchOutcome outcome = Search(request, consumer);
    EXPECT_FALSE(outcome.answersStored);
    return consumer.lines;
}

class AnswerStoreTest : public testing::InTempDirWithState, public ::testing::WithParamInterface<mode_t> {
protected:
    void SetUp() override {
        InTempDirWithState::SetUp();
        WriteFile("CIM97.CSV",
                  "S82;FRACTURE DE LA JAMBE Y COMPRIS LA CHEVILLE\r\nS72;FRACTURE DU FEMUR\r\n"
                  "S93;LUXATION DE LA CHEVILLE\r\n");
    }
};

TEST_P(AnswerStoreTest, EachStoreLeavesAReceiptOfTheFileItWrote) {
    ASSERT_EQ(::chmod(".", GetParam()), 0);
    const AnswerPlace place = PlaceOfCurrentFolder();
    const SearchOutcome outcome = Store("FRACTURE");
    ASSERT_TRUE(outcome.answersStored) << outcome.failure.reason;
    EXPECT_EQ(outcome.answersFile, "OUT.CSV");
    EXPECT_EQ(outcome.keptElsewhere, "");
    const std::optional<AnswerReceipt> receipt = ReadReceipt(place);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->where, AnswerReceipt::Where::WorkFolder);
    struct stat written {};
    ASSERT_EQ(::stat("OUT.CSV", &written), 0);
    EXPECT_EQ(receipt->answers, FileIdentity::Of(written));
    // Only a shared folder keeps a copy.
    EXPECT_EQ(receipt->copy.has_value(), place.shared);
    EXPECT_EQ(std::filesystem::exists(place.OwnAnswersFile()), place.shared);
    if (place.shared) {
        EXPECT_EQ(ReadFile(place.OwnAnswersFile()), ReadFile("OUT.CSV"));
        EXPECT_EQ(ModeOf(place.OwnAnswersFile()), 0600u);
    }
    EXPECT_EQ(Narrowed("CHEVILLE"), "S82;FRACTURE DE LA JAMBE Y COMPRIS LA CHEVILLE\n");

    // Another coder's store in between (here: another program's file put in its place).
    WriteFile("OUT.NEW", "S93;LUXATION DE LA CHEVILLE\r\n");
    ASSERT_EQ(::rename("OUT.NEW", "OUT.CSV"), 0);
    EXPECT_EQ(Narrowed("CHEVILLE"), place.shared ? "S82;FRACTURE DE LA JAMBE Y COMPRIS LA CHEVILLE\n" : "refusé");
    // A search over the base again: the narrowing follows it.
    ASSERT_TRUE(Store("LUXATION").answersStored);
    EXPECT_EQ(Narrowed("CHEVILLE"), "S93;LUXATION DE LA CHEVILLE\n");
}

INSTANTIATE_TEST_SUITE_P(FolderModes, AnswerStoreTest, ::testing::Values(mode_t{0755}, mode_t{0775}, mode_t{0777}));

}  // namespace
}  // namespace talvane
