// A global function of the tree's headers.
#pragma once

void draw_panel();
