/*
 * Holds the 31 rich-level titles in one shared table, so valid indexes run from 0 to 30.
 */
#include "room/RichLevelTitles.h"

const std::vector<std::string>& richLevelTitles()
{
    static const std::vector<std::string> titles = {
        "1富", "2富", "3富", "4富", "5富", "6富", "7富", "8富", "9富", "10富", "男爵",
        "子爵", "伯爵", "侯爵", "公爵", "郡公", "国公", "王爵", "藩王", "郡王", "亲王", "国王",
        "皇帝", "大帝", "天君", "神", "上神", "神皇", "神尊", "诸神之神", "创世神"};
    return titles;
}
