// Addresses the service names, opened as a user opens them.
#include "tests/journeys/Journey.h"

#include <nlohmann/json.hpp>

namespace lumora {

using WebAddressJourney = Journey;

TEST_F(WebAddressJourney, ABannerNamingAFileIsRefusedByTheBrowser)
{
    service.setReply("MobileService.IndexService.getIndexInfo",
                     {{"status", 1},
                      {"data",
                       {{"focuses",
                         {{{"focusId", "309"}, {"url", "file:///etc/passwd"}, {"image", "banner/302.png"}, {"userId", ""},
                           {"roomId", "0"}, {"interviewRoomId", ""}, {"type", "2"}, {"isTop", true},
                           {"isInterviewRoom", false}}}}}}});
    play("banner-file-address.steps");

    EXPECT_NE(log().find("web view: refused to open file:///etc/passwd"), std::string::npos);
}

} // namespace lumora
