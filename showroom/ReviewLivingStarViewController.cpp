#include "showroom/ReviewLivingStarViewController.h"

#include "service/JsonRead.h"

void ReviewLivingStarViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(lumora::jsonTextOr(m_data, "title"));
}
