#pragma once

// Gives the profiles the recharge hub they open.
void installRechargeScreens();
