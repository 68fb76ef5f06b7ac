// The pop-up list of drives.
#pragma once

void drive_choose();
