/*
 * Builds a report's text from a device prefix, an optional target and the user's words.
 */
#include "shell/ui/ReportContent.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/WholeCharacters.h"
#include "shell/ui/DeviceInfo.h"

std::string reportContent(const std::string& report, const std::optional<ReportTarget>& target, size_t limit)
{
    std::string content = "[ios" + std::string(DeviceInfo::kSystemVersion) + " v" + lumora::Bundle::shortVersionString()
                          + " " + DeviceInfo::kModelName + "] ";
    if (target)
        content += (target->kind == ReportTarget::Photo ? "[被举报照片:" : "[被举报用户:") + target->id + "] ";
    // The cut comes after joining, so the prefix uses up part of the limit: with 40 units of
    // prefix and a limit of 140, 100 remain for the report.
    return lumora::utf16PrefixOfWholeCharacters(content + report, limit);
}
