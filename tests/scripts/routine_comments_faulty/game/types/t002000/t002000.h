// The public header of a family other files may include.
#pragma once
