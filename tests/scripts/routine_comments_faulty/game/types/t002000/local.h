// A header private to its family.
#pragma once
