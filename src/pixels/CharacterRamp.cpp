/*
 * Maps a channel value to a character, from dark to light. The run ends in kSteps are expanded at
 * compile time into one 256-entry table, which backs both the single lookup and the table
 * accessor. evenRamp builds a table of the same shape from the caller's own characters.
 */
#include "CharacterRamp.h"

#include <array>

namespace quill {
namespace {

struct RampStep {
    int lastValue; // the run covers the values after the previous step's last, up to this one
    char character;
};

// Runs of three values, except 0-1, 86-87 and 121-122 (two) and 243-255 (thirteen).
constexpr RampStep kSteps[] = {
    {1, '@'},   {4, 'R'},   {7, 'Q'},   {10, 'P'},  {13, 'O'},  {16, 'N'},  {19, 'M'},
    {22, 'L'},  {25, 'K'},  {28, 'J'},  {31, 'I'},  {34, 'H'},  {37, 'G'},  {40, 'F'},
    {43, 'E'},  {46, 'D'},  {49, 'C'},  {52, 'B'},  {55, 'A'},  {58, '9'},  {61, 'v'},
    {64, '8'},  {67, '7'},  {70, '6'},  {73, '5'},  {76, '4'},  {79, '3'},  {82, '2'},
    {85, '1'},  {87, '0'},  {90, 'z'},  {93, 'y'},  {96, 'x'},  {99, 'w'},  {102, 'u'},
    {105, 't'}, {108, 's'}, {111, 'r'}, {114, 'q'}, {117, 'p'}, {120, 'o'}, {122, 'n'},
    {125, 'm'}, {128, 'l'}, {131, 'k'}, {134, 'j'}, {137, 'i'}, {140, 'h'}, {143, 'g'},
    {146, 'f'}, {149, 'e'}, {152, 'd'}, {155, 'c'}, {158, 'b'}, {161, 'a'}, {164, '+'},
    {167, '*'}, {170, ')'}, {173, '('}, {176, '?'}, {179, '\\'}, {182, '/'}, {185, '}'},
    {188, '|'}, {191, '{'}, {194, ']'}, {197, '['}, {200, '>'}, {203, '='}, {206, '<'},
    {209, '!'}, {212, '-'}, {215, '_'}, {218, '^'}, {221, ';'}, {224, ':'}, {227, '"'},
    {230, '~'}, {233, ','}, {236, '\''}, {239, '.'}, {242, '`'}, {255, ' '},
};
static_assert(std::size(kSteps) == 83);

constexpr std::array<char, 256> buildTable()
{
    std::array<char, 256> table{};
    int value = 0;
    // `value` carries over between steps, so {4, 'R'} fills 2, 3 and 4 after {1, '@'}. The last
    // values must therefore rise and end at 255; a lower end would leave zero characters in the
    // table.
    for (const RampStep& step : kSteps)
        for (; value <= step.lastValue; ++value)
            table[value] = step.character;
    return table;
}

constexpr std::array<char, 256> kTable = buildTable();

} // namespace

char CharacterRamp(quint8 value)
{
    return kTable[value];
}

const RampTable& characterRampTable()
{
    return kTable;
}

RampTable evenRamp(QByteArrayView darkToLight)
{
    RampTable table;
    table.fill(' ');
    const qsizetype count = darkToLight.size();
    if (count == 0)
        return table;
    // With 3 characters, value 85 gives 255 / 256 = 0 and 86 gives 258 / 256 = 1. Value 255 gives
    // 2, so the index stays below `count`.
    for (int value = 0; value < 256; ++value)
        table[size_t(value)] = darkToLight[value * count / 256];
    return table;
}

} // namespace quill
