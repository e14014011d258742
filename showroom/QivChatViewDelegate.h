#pragma once

class QivChatView;

// Told when the show room's chat area shows another page: 0 the chat, 1 the fans ranking.
class QivChatViewDelegate {
public:
    virtual ~QivChatViewDelegate() = default;
    virtual void QivChatViewDidChangePageAtIndex(QivChatView* chatView, int index) = 0;
};
