/*
 * Carries out what PaidSendFlow decides for the one paid send that may be out. The static calls
 * hand work to the flow, the flow calls back through Host for requests, timers, the question and
 * notifications, and their results return to the flow with the send's id. All of it shares one
 * State. Timers, observer and watch hang on one owner key and go when the send ends; requests
 * under that key are cancelled only by reset.
 */
#include "service/PaidSend.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextFormat.h"
#include "platform/ui/UIAlertView.h"
#include "service/AppHttpRequest.h"
#include "service/BalanceReadings.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSendEvidence.h"
#include "service/PaidSendName.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <string>
#include <vector>

using namespace lumora;

namespace {

using Flow = PaidSendFlow;
namespace evidence = paid_send_evidence;

// Every request of the owner is its own, so that no screen that closes cancels one.
const char kOwnerTag = 0;
const void* const kOwner = &kOwnerTag;
const std::string& account() { return UserInfo::sharedInstance().userId; }

// Asks whether the send should go: after one whose outcome is unknown, or when it can't be kept.
class SendAnyway : public UIAlertViewDelegate {
public:
    explicit SendAnyway(uint64_t send) : m_send(send) {}
    void alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex) override;

private:
    // Goes back with the answer, so that the flow knows which send was asked about.
    uint64_t m_send;
};

// What the flow does, as requests, alerts, timers on the main run loop and notifications.
class Host : public Flow::Host {
public:
    void started() override;
    void ended() override;
    void readToLeave(uint64_t send) override;
    void readStorageToLeave(uint64_t send) override;
    void readAfterChange() override;
    // No callbacks are given: the flow hears the balance through the watcher set in started().
    void readForWatch() override { refreshUserInfo(kOwner, {}, {}, Flow::kReadLimit); }
    void readStorageForWatch() override { evidence::readStorage(); }
    void startTimer(uint64_t send, Flow::Timer timer, Clock::TimePoint at) override;
    void hearReadings() override { evidence::hear(); }
    void post(uint64_t send, uint64_t entry) override;
    void ask(uint64_t send, const Flow::Question& question) override;
    void answeredAway(uint64_t entry, bool taken) override { evidence::answered(entry, taken); }

    uint64_t newsTold() const override { return evidence::newsTold(); }
    bool balanceIsCurrent() const override { return BalanceReadings::cachedIsCurrent(); }
    double balanceShown() const override { return UserInfo::sharedInstance().coin; }
    const void* listeningRoom() const override;
};

// The host stands before the flow because members are built in that order and the flow is handed
// the host.
struct State {
    Host host;
    Flow flow{evidence::ledger(), host};
    Parameters call;                     // the request of the send out
    // Kept here because the alert holds its delegate only weakly: without this the answer would
    // reach nobody.
    std::shared_ptr<SendAnyway> asking;  // the question asked
    std::weak_ptr<UIAlertView> question; // while it is up
    const void* listeningRoom = nullptr; // the room entered, which shows the user's paid lines
};

State& state()
{
    static State s;
    return s;
}

void SendAnyway::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    // Button 0 is 取消 and gives false; 仍然发送 is button 1 and gives true.
    state().flow.questionAnswered(m_send, buttonIndex != 0);
}

const void* Host::listeningRoom() const { return state().listeningRoom; }

void Host::started()
{
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    NotificationCenter::defaultCenter().addObserver(
        kOwner, [](const Notification&) { state().flow.accountChanged(account()); }, LUMORA_BALANCE_ACCOUNT_CHANGE);
    // A reading of the balance or of 仓库 comes with its value; news learnt from a room line or a
    // late answer comes with none.
    evidence::watch(kOwner, [](const std::optional<evidence::Reading>& reading) { state().flow.looked(reading); });
}

void Host::ended()
{
    // A question still up asks of a send that is no more.
    if (auto question = state().question.lock())
        question->dismissWithClickedButtonIndex(question->cancelButtonIndex(), true);
    // Requests are left running, so an answer that comes after the end still reaches the flow.
    evidence::stopWatching(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    NotificationCenter::defaultCenter().removeObserver(kOwner);
    NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_BUSY_CHANGE);
    // The news alert still on screen then drops lines about sends that are settled by now.
    evidence::sendEnded();
}

void Host::readToLeave(uint64_t send)
{
    refreshUserInfo(
        kOwner, [send] { state().flow.balanceRead(send); }, [send] { state().flow.balanceReadFailed(send); },
        Flow::kReadLimit);
}

// Given up after the read limit, as the balance a priced send leaves on is.
void Host::readStorageToLeave(uint64_t send)
{
    // The tag holds the send's id, so a late answer to send 7 cancels storageReadLimit7 and leaves
    // the limit of send 8 running.
    const std::string limit = "storageReadLimit" + std::to_string(send);
    // Called by the answer and by the limit. The limit does not cancel the read, so an answer
    // after it calls this again with the same id.
    auto heard = [send, limit](bool read) {
        RunLoop::main().cancelPerforms(kOwner, limit);
        if (read)
            state().flow.storageRead(send);
        else
            state().flow.storageReadFailed(send);
    };
    // Set before the read starts: with nobody logged in readStorage answers at once, and the
    // cancel must find the limit already there.
    RunLoop::main().performAfter(Flow::kReadLimit, kOwner, limit, [heard] { heard(false); }, RunLoopMode::Common);
    evidence::readStorage(heard);
}

// The read is the owner's, so that a reset drops it.
void Host::readAfterChange()
{
    // Marked first, so that the cached balance counts as behind until the read brings a new one.
    BalanceReadings::changeKnown();
    refreshUserInfo(kOwner, {});
}

void Host::startTimer(uint64_t send, Flow::Timer timer, Clock::TimePoint at)
{
    // The flow names a moment and the run loop takes a delay: a moment 3 seconds ahead becomes 3
    // seconds. The two names keep the watch's next read and its end apart.
    RunLoop::main().performAfter(
        at - Clock::now(), kOwner, timer == Flow::Timer::WatchRead ? "read" : "end",
        [send, timer] { state().flow.timerDue(send, timer); }, RunLoopMode::Common);
}

void Host::post(uint64_t send, uint64_t entry)
{
    // The call is the one send() stored. Both ids travel with the request, since its answer may
    // come when another send is out.
    AppHttpRequest::httpPostRequestWithBlock(
        kOwner, "", state().call, [send, entry](const std::optional<std::string>& text, const std::optional<Error>& error) {
            state().flow.answered(send, entry, text, error);
        });
}

// 取消 withdraws the send, 仍然发送 lets it go on.
void Host::ask(uint64_t send, const Flow::Question& question)
{
    state().asking = std::make_shared<SendAnyway>(send);
    auto alert = std::make_shared<UIAlertView>(question.title, question.message, state().asking, "取消",
                                               std::vector<std::string>{"仍然发送"});
    state().question = alert;
    alert->show();
}

} // namespace

bool PaidSend::send(Request request, Listener listener)
{
    auto& s = state();
    // Checked before the call is stored, which would otherwise replace that of the send still out.
    if (s.flow.busy())
        return false;
    s.call = std::move(request.call);
    // A send held back for news says so beside that news, over whatever screen shows.
    auto told = [listener = std::move(listener), fromStorage = paidSendIsFree(request.price)](const Update& update) {
        // A send withdrawn without a message, as opposed to one held back, shows nothing here.
        if (update.kind == Update::Withdrawn && !update.message.empty())
            evidence::heldBack(update.message);
        if (listener)
            listener(update);
        // Withdrawn: nothing of the service's; an answer that comes later is news.
        if (fromStorage && update.kind != Update::Confirming && update.kind != Update::Withdrawn)
            NotificationCenter::defaultCenter().postNotificationName(LUMORA_PAIDSEND_STORAGE_HEARD);
    };
    // A send the flow does not start comes back as false too, like one refused because another is
    // out.
    return s.flow
        .send({std::move(request.what), request.price, std::move(request.echo), std::move(request.luckyBox),
               std::move(request.shown), std::move(request.stock)},
              std::move(told), account())
        .has_value();
}

std::function<bool()> PaidSend::whileShown(const UIView& view)
{
    // Only a weak pointer is kept, so waiting for an answer does not keep the view alive; a view
    // that is gone or has no window counts as not shown.
    return [view = view.weak_from_this()] {
        const auto shown = view.lock();
        return shown && shown->window();
    };
}

bool PaidSend::busy() { return state().flow.busy(); }

bool PaidSend::asksToSendUnkept() { return state().flow.asksToSendUnkept(); }

std::string PaidSend::stillSettling()
{
    const Flow::Request* out = state().flow.sending();
    if (!out)
        return "正在确认上次发送的结果，请稍候";
    // A price of 520 reads 520星币; a free send reads 仓库.
    const std::string cost = paidSendIsFree(out->price) ? "仓库" : stringWithFormat("%.0f", out->price) + "星币";
    return "正在确认上次发送（" + paidSendWhatShown(out->what) + " " + cost + "）的结果，请稍候";
}

bool PaidSend::hasUnsettled(const std::string& account) { return evidence::ledger().has(account); }

void PaidSend::roomListens(const void* room) { state().listeningRoom = room; }

void PaidSend::roomStopsListening(const void* room)
{
    auto& s = state();
    if (!room)
        return;
    // Where room B was entered before room A goes, A's call leaves B listening.
    if (s.listeningRoom == room)
        s.listeningRoom = nullptr;
    // Told even where another room listens by now, because the ledger follows sends by their room.
    evidence::roomLeft(room);
}

// The line is credited to the room entered last, whichever screen passes it on.
void PaidSend::heardInRoom(const std::string& echo) { evidence::line(state().listeningRoom, echo); }

void PaidSend::settleKeptSends() { evidence::settleKept(); }

void PaidSend::reset()
{
    auto& s = state();
    // Requests, reads, timers and the observer go first, so that none of them calls into a flow
    // already reset.
    LumoraAppHttpClient::sharedClient().cancel(kOwner);
    withdrawUserInfoReads(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    NotificationCenter::defaultCenter().removeObserver(kOwner);
    s.flow.reset();
    // Without its delegate, a question still on screen can no longer answer for the send dropped.
    s.asking.reset();
    s.call.clear();
    evidence::reset();
    s.listeningRoom = nullptr;
    BalanceReadings::reset();
}
