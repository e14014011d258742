#pragma once
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UITableViewCell.h"
#include "service/FansTopInfo.h"
#include "shell/ui/LMImage.h"

#include <memory>
#include <string>

// One fan of the show room's ranking, drawn by hand: the place (a medal for the first three),
// the fan's photo, name, a star and the coins given.
class QivFansRankCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kDefaultAvatar = "VARuz_ADA_Vavazu.bundle/lumoraqiv/fans_avator_default";

    QivFansRankCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    void setIndexPath(const lumora::NSIndexPath& indexPath) { m_indexPath = indexPath; }
    void setupWithFansInfo(const FansTopInfo& fan);
    void drawRect(const lumora::CGRect& rect) override;

    const std::string& fansName() const { return m_fansName; }
    const std::string& coinNumber() const { return m_coinNumber; }
    const std::string& rowNumber() const { return m_rowNumber; }
    const std::shared_ptr<LMImage>& avatorImage() const { return m_avatorImage; }
    // The image the place is drawn with, for the first three rows; empty after.
    std::string rankImageName() const;

private:
    // The photo cut to the proportions of its square, cut again only when the image changes.
    std::shared_ptr<lumora::UIImage> squarePhoto();

    lumora::NSIndexPath m_indexPath;
    std::string m_fansName;
    std::string m_coinNumber;
    std::string m_rowNumber;
    std::shared_ptr<LMImage> m_avatorImage;
    std::shared_ptr<lumora::UIImage> m_cutFrom, m_cutPhoto;
    lumora::TextLayout m_rowLayout, m_nameLayout, m_coinLayout;
};
