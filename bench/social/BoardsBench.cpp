// The message boards: laying out a page of 15 rich-text entries (row heights, filled rows,
// drawn), and, against the stand-in service on loopback, from the tap on a composer's send
// button until the new message is in the board's rows and the board is drawn again.
#include "bench/accounts/StandinClient.h"
#include "social/BoardEntry.h"
#include "social/LeaveMessageCell.h"
#include "social/LeaveMsgViewController.h"
#include "social/TargetButton.h"
#include "social/ViewBackAlert.h"
#include "tools/standin/AccountsDesk.h"
#include "tools/standin/MessageBoardDesk.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

// The limit for one run-loop wait. A wait that runs out makes the benchmark skip with an error
// instead of hanging.
constexpr auto kWait = std::chrono::seconds(10);

// The delays come as floating-point seconds, so they pass through a double duration first. The
// cast then cuts them to whole ticks of the clock, keeping fractions such as 0.25 s.
Clock::Duration seconds(double s)
{
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}

// Fifteen entries as a board shows them: replies with a user link, short and long texts.
std::vector<std::string> boardPage()
{
    std::vector<std::string> page;
    for (int i = 0; i < 15; ++i) {
        // Entries 0, 3, 6, 9 and 12 open with the reply link, with user ids 20001, 20004 and so on
        // up to 20013.
        std::string text = i % 3 == 0 ? "回复<a href='user?id=" + std::to_string(20001 + i) + "'>小鹿唱歌</a>:" : "";
        // The bound is inclusive, so an entry holds one to five sentences: entry 4 has five, entry
        // 5 has one again. Over 15 entries, each length occurs once with the link and twice
        // without.
        for (int n = 0; n <= i % 5; ++n)
            text += "今天的歌唱得真好听，下次还来捧场！";
        page.push_back(text);
    }
    return page;
}

// The texts are built once, outside the timed loop. Each iteration measures every row and makes a
// new cell for it, so no cell is reused and its creation is part of the figure.
void BM_BoardPageOf15LaidOutAndDrawn(benchmark::State& state)
{
    const auto page = boardPage();
    for (auto _ : state) {
        double height = 0;
        for (size_t i = 0; i < page.size(); ++i) {
            const double row = BoardEntry::rowHeight(page[i]);
            auto cell = std::make_shared<LeaveMessageCell>("mark");
            cell->setFrame(CGRectMake(0, 0, 320, row));
            LeaveMessageCell::makeCellHeadUrl(std::nullopt, page[i], "20001", nullptr, cell);
            cell->username->setText("小鹿唱歌");
            cell->time->setText("2026-12-01 20:00");
            benchmark::DoNotOptimize(ViewRenderer::render(*cell, 2));
            height += row;
        }
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_BoardPageOf15LaidOutAndDrawn)->Unit(benchmark::kMillisecond);

// The demo user logged in, with another user's board presented in a key window.
struct Client {
    StandinService service;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<LeaveMsgViewController> board;
    bool ready = false;

    // Each early return leaves ready false and the window and board null, so callers must check
    // ready before touching the board.
    Client()
    {
        if (!pointClientAtStandin(service, "lumora-boards-bench"))
            return;
        service.accounts().setFixedCaptcha("1234");
        if (!logInDemoUser())
            return;
        // The messages are posted before the board is presented, so its first request can already
        // find them. The wait below needs exactly this count; change both together.
        for (int i = 0; i < 14; ++i)
            service.boards().postMessage("20001", "10001", "留言" + std::to_string(i));
        window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
        board = std::make_shared<LeaveMsgViewController>();
        board->setUserID("20001");
        board->setIsOther(true);
        window->rootViewController()->presentViewController(board, false);
        RunLoop::main().advance(seconds(HVTableView::kFirstRequestDelay));
        ready = RunLoop::main().runUntil([&] { return board->arrayMeg.size() == 14; }, kWait);
    }
};

void BM_SendTapToTheNewMessageDrawn(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count. The login, the window and the board are then set up once.
    static Client client;
    if (!client.ready)
        return state.SkipWithError("the stand-in service or the board did not start");
    int sent = 0;
    for (auto _ : state) {
        // Making the composer and waiting for its captcha stay out of the measured time.
        state.PauseTiming();
        auto composer = ViewBackAlert::initWithFrame(UIScreen::mainScreen().bounds());
        composer->preView = client.board;
        auto target = std::make_shared<TargetButton>(CGRectMake(0, 0, 10, 10));
        // The same user id as the presented board's, so the message goes to the board whose rows
        // are watched below.
        target->targetID = "20001";
        composer->touserbtn = target;
        composer->show();
        RunLoop::main().advance(seconds(CommentComposer::kFirstCaptchaDelay));
        // The captcha is issued before the send, as a user reads it first.
        if (!RunLoop::main().runUntil([&] { return composer->codeimg->imageForState(UIControlStateNormal) != nullptr; },
                                      kWait))
            return state.SkipWithError("no captcha came");
        const std::string text = "第" + std::to_string(++sent) + "条";
        composer->messagebox->setText(text);
        // Must equal the fixed captcha set in Client.
        composer->codetext->setText("1234");
        state.ResumeTiming();

        uitest::tap(*composer->publishbtn);
        if (!RunLoop::main().runUntil(
                [&] { return !client.board->arrayMeg.empty() && jsonTextOr(client.board->arrayMeg[0], "content") == text; },
                kWait))
            return state.SkipWithError("the new message did not come");
        // Lays the table out with its changed rows before the view is rendered, inside the timed
        // part.
        client.board->m_tableView->m_tableView->layoutIfNeeded();
        benchmark::DoNotOptimize(ViewRenderer::render(*client.board->view()));

        state.PauseTiming();
        // Work left over from the send runs here untimed. The timer must be running again at the
        // end of the body, since the next iteration begins by pausing it.
        RunLoop::main().advance(seconds(1));
        state.ResumeTiming();
    }
}
// Real time is reported because much of the interval is spent waiting for loopback answers, which
// CPU time would miss.
BENCHMARK(BM_SendTapToTheNewMessageDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
