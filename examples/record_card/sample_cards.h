#pragma once
// The records the example host starts with, and the search terms and the
// clipboard it offers. A record-keeping program would load these from its
// files; the example keeps them in tables.

#include <string_view>

#include "toolkit/comments/record_data.h"

constexpr int CardFieldCount = 5;
constexpr int SampleCardCount = 3;
constexpr int SampleCommentLines = 4;  // on each of the two pages

struct SampleCard {
    std::string_view Fields[CardFieldCount];
    std::string_view Comments[CommentPageCount][SampleCommentLines];
};

extern const SampleCard SampleCards[SampleCardCount];

struct CardFieldLayout {
    std::string_view Label;
    int MaxLength;
};

// Field k (from 1) of every card; k is also its help topic.
extern const CardFieldLayout CardFields[CardFieldCount];

constexpr int SampleSearchTermCount = 3;
extern const std::string_view SampleSearchTerms[SampleSearchTermCount];

constexpr int SampleClipboardLines = 3;
extern const std::string_view SampleClipboard[SampleClipboardLines];
