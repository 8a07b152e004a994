#pragma once

#include "core/image/bank_decoder.h"
#include "core/image/difference.h"

// Two bank files, or two bin folders, compared field by field as they read
// back: each section's fields, then the slots by number. A slot filled in
// one file only is added or removed.

Differences diffBanks(const DecodedBank &before, const DecodedBank &after);
// The five files of each set, by kind; a file present in one set only is
// added or removed.
Differences diffBankSets(const BankDecode &before, const BankDecode &after);
