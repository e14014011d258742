// Addresses the service names, opened as a user opens them.
#include "tests/journeys/Journey.h"

namespace lumora {

using WebAddressJourney = Journey;

TEST_F(WebAddressJourney, ABannerNamingAFileIsRefusedByTheBrowser)
{
    showOnlyBanner("309", "file:///etc/passwd");
    play("banner-file-address.steps");

    EXPECT_NE(log().find("web view: refused to open file:///etc/passwd"), std::string::npos);
}

// A page of the service with the usual script button: its tap runs the button's handler only.
TEST_F(WebAddressJourney, ABannerPagesScriptButtonRunsItsHandlerWithoutARefusal)
{
    service.setRawReply("/promo.html",
                        {.body = "<html><head><meta charset='utf-8'><title>活动</title></head><body style='margin:0'>"
                                 "<a id='claim' href='javascript:void(0)' style='display:block;height:600px;font-size:40px'"
                                 " onclick=\"this.textContent='已领取'\">领取奖励</a></body></html>",
                         .contentType = "text/html; charset=utf-8"});
    showOnlyBanner("310", service.webRoot() + "promo.html");
    play("banner-script-button.steps");

    EXPECT_EQ(log().find("web view: refused"), std::string::npos) << log();
}

} // namespace lumora
