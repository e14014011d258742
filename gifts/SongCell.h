#pragma once
#include "gifts/SongInfo.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// A row of the song-request screen's first page, 44 points high: a song of the star's list or
// a search hit, by name.
class SongCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellTableIdentifier";
    static constexpr lumora::CGFloat kHeight = 44;

    SongCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<lumora::UILabel> songNameLabel;

    void show(const SongInfo& song) { songNameLabel->setText(song.displayName()); }
    // A hit shows its whole file name as it stands.
    void show(const SearchSongInfo& hit) { songNameLabel->setText(hit.filename); }

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    std::shared_ptr<lumora::UIView> m_selectedBackground;
};
