#pragma once
#include "shell/ui/ReportForm.h"

// The report of a photo seen in the gallery. The gallery that knows the photo gives it with
// setTarget, so that the report names it.
class PhotoBackViewController : public ReportForm {};
