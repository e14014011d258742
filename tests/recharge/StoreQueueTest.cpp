// The stand-in store's queue as the purchase tests rely on it: what it keeps across a
// relaunch, how it answers, what it signs, and what it does with a damaged queue file.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/sdk/SKPaymentQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace lumora;

namespace {

// Records an identifier and state for each transaction reported, in order of arrival, so
// heard.back() is the latest news. A transaction reported twice appears twice.
struct HeardTransactions : SKPaymentTransactionObserver {
    std::vector<std::pair<std::string, SKPaymentTransactionState>> heard;
    void paymentQueueUpdatedTransactions(SKPaymentQueue&,
                                         const std::vector<std::shared_ptr<SKPaymentTransaction>>& transactions) override
    {
        for (const auto& t : transactions)
            heard.emplace_back(t->transactionIdentifier(), t->transactionState());
    }
};

class StoreQueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        queue().reset();
        // Without an automatic outcome a payment stays open until the test calls answerPayment,
        // which lets a test look at the queue in between.
        queue().setAutomaticOutcome(std::nullopt);
    }
    void TearDown() override
    {
        // The simulated full disk is lifted first and waiting writes are dropped next, so that the
        // queue's reset meets a working disk and no old write follows it. Most tests leave no
        // damaged copies, hence the error code that swallows a missing file.
        simulateFullDiskUnder({});
        WriteRetry::reset();
        queue().reset();
        std::error_code ignored;
        for (const char* suffix : {".damaged", ".damaged.2"}) {
            auto aside = SKPaymentQueue::queueFile();
            aside += suffix;
            std::filesystem::remove(aside, ignored);
        }
    }
    static SKPaymentQueue& queue() { return SKPaymentQueue::defaultQueue(); }
    // The condition is never true, so the loop runs for its full 50 milliseconds. Tests call this
    // to let pending reports reach the observers before they look at what was heard.
    static void turn() { RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(50)); }
    std::shared_ptr<HeardTransactions> listen()
    {
        auto observer = std::make_shared<HeardTransactions>();
        queue().addTransactionObserver(observer);
        observers.push_back(observer);
        return observer;
    }
    // Relies on a new transaction being appended at the end, and on the payment being accepted.
    // After a refusal back() would name an older transaction, or be invalid on an empty queue, so
    // the full disk test calls the queue directly for the payment it expects to fail.
    std::string addPayment(const std::string& product, const std::string& mark = {})
    {
        queue().addPayment(SKPayment{product, mark});
        return queue().transactions().back()->transactionIdentifier();
    }
    std::vector<std::shared_ptr<HeardTransactions>> observers;
};

// A payment still being paid when the process ended is answered at the next registration,
// with its mark; one purchased stays until it is finished.
TEST_F(StoreQueueTest, APaymentBeingPaidOutlivesARelaunchAndIsAnsweredAtRegistration)
{
    const std::string id = addPayment("com.lumora.400coin", "LM00000000000001");
    queue().relaunch();
    // Up to here nothing has answered the payment. The outcome has to be in place before listen(),
    // because registering an observer is what gets the kept payment its answer.
    queue().setAutomaticOutcome(SKPaymentOutcome::Purchased);
    auto observer = listen();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !observer->heard.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(observer->heard.back(), std::make_pair(id, SKPaymentTransactionState::Purchased));
    ASSERT_EQ(queue().transactions().size(), 1u);
    EXPECT_EQ(queue().transactions()[0]->payment().applicationUsername, "LM00000000000001");

    queue().relaunch();
    auto again = listen();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !again->heard.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(again->heard.back(), std::make_pair(id, SKPaymentTransactionState::Purchased)) << "until it is finished";
    queue().finishTransaction(queue().transactions()[0]);
    EXPECT_TRUE(queue().transactions().empty());
    // The queue is empty at this point, so a number derived from the transactions still held could
    // come round again; the new identifier must differ all the same.
    EXPECT_NE(addPayment("com.lumora.400coin"), id) << "identifiers never repeat";
}

// On a full disk no payment starts; a purchase the disk refuses to record is told once, kept in
// memory and written as soon as there is room, the old file intact meanwhile.
TEST_F(StoreQueueTest, AFullDiskStartsNoPaymentAndAPurchaseItRefusesIsWrittenOnceItFrees)
{
    int told = 0;
    NotificationCenter::defaultCenter().addObserver(this, [&](const Notification&) { ++told; },
                                                    WriteRetry::kStoredDataNotWrittenNotification);
    auto observer = listen();
    const std::string id = addPayment("com.lumora.400coin", "LM00000000000001");
    turn();
    const auto before = readWholeFile(SKPaymentQueue::queueFile());
    ASSERT_TRUE(before);

    // The first payment is already on disk, and its bytes were read for comparison. From here a
    // new payment is refused outright, but the answer to the open one is accepted and reported
    // although it cannot be stored: memory then says Purchased while the file keeps its old
    // content.
    simulateFullDiskUnder(AppFolders::home());
    EXPECT_FALSE(queue().addPayment(SKPayment{"com.lumora.800coin", "LM00000000000002"}));
    ASSERT_TRUE(queue().answerPayment(id, SKPaymentOutcome::Purchased));
    turn();
    EXPECT_EQ(queue().transactions().size(), 1u) << "the refused payment is not in the queue";
    EXPECT_EQ(queue().paymentsAdded(), std::vector<std::string>{"com.lumora.400coin"});
    EXPECT_EQ(observer->heard.back(), std::make_pair(id, SKPaymentTransactionState::Purchased));
    EXPECT_EQ(readWholeFile(SKPaymentQueue::queueFile()), before);
    RunLoop::main().advance(WriteRetry::kInterval);
    turn();
    EXPECT_EQ(told, 1) << "told once, not at every try";
    EXPECT_EQ(WriteRetry::waiting(), 1u);

    // With room again, the waiting write goes through at the next retry interval. The relaunch
    // then makes the queue read its file, so finding Purchased shows that the answer really
    // reached the disk.
    simulateFullDiskUnder({});
    RunLoop::main().advance(WriteRetry::kInterval);
    EXPECT_EQ(WriteRetry::waiting(), 0u);
    queue().relaunch();
    ASSERT_EQ(queue().transactions().size(), 1u);
    EXPECT_EQ(queue().transactions()[0]->transactionState(), SKPaymentTransactionState::Purchased);
    NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(StoreQueueTest, ADeferredPaymentWaitsForItsAnswerAndCannotBeFinished)
{
    auto observer = listen();
    const std::string id = addPayment("com.lumora.800coin");
    ASSERT_TRUE(queue().answerPayment(id, SKPaymentOutcome::Deferred));
    turn();
    EXPECT_EQ(observer->heard.back(), std::make_pair(id, SKPaymentTransactionState::Deferred));
    // Finishing a deferred transaction leaves it in the queue, since its answer is still to come.
    // Failed is a final answer, so the Purchased that follows is turned down.
    queue().finishTransaction(queue().transactions()[0]);
    ASSERT_EQ(queue().transactions().size(), 1u);
    ASSERT_TRUE(queue().answerPayment(id, SKPaymentOutcome::Failed));
    EXPECT_FALSE(queue().answerPayment(id, SKPaymentOutcome::Purchased)) << "answered once";
    turn();
    EXPECT_EQ(observer->heard.back(), std::make_pair(id, SKPaymentTransactionState::Failed));
}

TEST_F(StoreQueueTest, ReceiptsCarryTheStoresSignature)
{
    const std::string id = addPayment("com.lumora.2000coin");
    ASSERT_TRUE(queue().answerPayment(id, SKPaymentOutcome::Purchased));
    auto bytes = queue().transactions()[0]->transactionReceipt();
    auto receipt = nlohmann::json::parse(bytes.begin(), bytes.end());
    EXPECT_EQ(receipt["transaction-id"], id);
    EXPECT_EQ(receipt["product-id"], "com.lumora.2000coin");
    EXPECT_EQ(receipt["signature"], SKReceiptSignature(id, "com.lumora.2000coin"));
    // The same transaction identifier with another product gives another signature, so a receipt
    // whose product was exchanged no longer matches the signature it carries.
    EXPECT_NE(SKReceiptSignature(id, "com.lumora.39200coin"), receipt["signature"]);
}

// A damaged queue file never stops the store; its bytes are kept aside, and what is still
// readable of it stays in the queue.
TEST_F(StoreQueueTest, ADamagedQueueFileIsKeptAsideNotLost)
{
    // The last value is how many transactions survive. Text cut off in the middle yields none; in
    // the second case the entry whose product is the number 7 is dropped and the valid one beside
    // it stays, giving 1; an entry with an unknown state is dropped too.
    const struct {
        const char* what;
        std::string text;
        size_t readable;
    } cases[] = {
        {"cut short", R"({"next":1000000005,"transactions":[{"id":"1000000003","product":"com.lu)", 0},
        {"a wrong-typed value", R"({"next":1000000005,"transactions":[{"id":"1000000003","product":7},)"
                                R"({"id":"1000000004","product":"com.lumora.400coin","state":"purchased"}]})", 1},
        {"an unknown state", R"({"transactions":[{"id":"1000000003","product":"com.lumora.400coin","state":"x"}]})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        queue().reset();
        ASSERT_TRUE(writeFileAtomically(SKPaymentQueue::queueFile(), c.text));
        LogCapture log;
        queue().relaunch();
        EXPECT_EQ(queue().transactions().size(), c.readable);
        EXPECT_TRUE(log.contains("StoreKit queue file"));
        auto aside = SKPaymentQueue::queueFile();
        aside += ".damaged";
        auto kept = readWholeFile(aside);
        ASSERT_TRUE(kept);
        EXPECT_EQ(std::string(kept->begin(), kept->end()), c.text);
        // Removed within the loop so that the next case finds only the copy of its own bytes under
        // this name.
        std::filesystem::remove(aside);
    }
}

} // namespace
