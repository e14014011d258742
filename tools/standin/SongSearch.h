#pragma once
#include "tools/standin/ReceivedRequest.h"

#include <nlohmann/json_fwd.hpp>

namespace lumora {

// The song search ("/new/app/i/search.php", cmd 300): the catalogue's songs whose `filename`
// holds the keyword, one page of them. Pages count from 1; the page size is 15 unless asked.
nlohmann::json searchSongs(const nlohmann::json& catalogue, const FormFields& query);

} // namespace lumora
