/*
 * Checks CharacterRamp over the whole range of 0 to 255 against a table of runs written out by
 * hand. The data function expands the table into one test row per value and, on the way, checks
 * that the runs join without a gap or an overlap. The test function then compares the ramp with
 * each row. A separate test counts how many different characters the ramp gives.
 */
#include "CharacterRamp.h"

#include <QTest>

using quill::CharacterRamp;

class RampTest : public QObject {
    Q_OBJECT

private slots:
    void everyValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<char>("character");
        // The ramp's runs, written out value by value from their first to their last value.
        const struct {
            int first, last;
            char character;
        } runs[] = {
            {0, 1, '@'},     {2, 4, 'R'},     {5, 7, 'Q'},     {8, 10, 'P'},    {11, 13, 'O'},   {14, 16, 'N'},
            {17, 19, 'M'},   {20, 22, 'L'},   {23, 25, 'K'},   {26, 28, 'J'},   {29, 31, 'I'},   {32, 34, 'H'},
            {35, 37, 'G'},   {38, 40, 'F'},   {41, 43, 'E'},   {44, 46, 'D'},   {47, 49, 'C'},   {50, 52, 'B'},
            {53, 55, 'A'},   {56, 58, '9'},   {59, 61, 'v'},   {62, 64, '8'},   {65, 67, '7'},   {68, 70, '6'},
            {71, 73, '5'},   {74, 76, '4'},   {77, 79, '3'},   {80, 82, '2'},   {83, 85, '1'},   {86, 87, '0'},
            {88, 90, 'z'},   {91, 93, 'y'},   {94, 96, 'x'},   {97, 99, 'w'},   {100, 102, 'u'}, {103, 105, 't'},
            {106, 108, 's'}, {109, 111, 'r'}, {112, 114, 'q'}, {115, 117, 'p'}, {118, 120, 'o'}, {121, 122, 'n'},
            {123, 125, 'm'}, {126, 128, 'l'}, {129, 131, 'k'}, {132, 134, 'j'}, {135, 137, 'i'}, {138, 140, 'h'},
            {141, 143, 'g'}, {144, 146, 'f'}, {147, 149, 'e'}, {150, 152, 'd'}, {153, 155, 'c'}, {156, 158, 'b'},
            {159, 161, 'a'}, {162, 164, '+'}, {165, 167, '*'}, {168, 170, ')'}, {171, 173, '('}, {174, 176, '?'},
            {177, 179, '\\'}, {180, 182, '/'}, {183, 185, '}'}, {186, 188, '|'}, {189, 191, '{'}, {192, 194, ']'},
            {195, 197, '['}, {198, 200, '>'}, {201, 203, '='}, {204, 206, '<'}, {207, 209, '!'}, {210, 212, '-'},
            {213, 215, '_'}, {216, 218, '^'}, {219, 221, ';'}, {222, 224, ':'}, {225, 227, '"'}, {228, 230, '~'},
            {231, 233, ','}, {234, 236, '\''}, {237, 239, '.'}, {240, 242, '`'}, {243, 255, ' '},
        };
        // Moves to one past each run, so a gap or an overlap stops the expansion: after {2, 4} the
        // next run has to begin at 5.
        int expectedNext = 0;
        for (const auto& run : runs) {
            QCOMPARE(run.first, expectedNext); // the table above leaves no value out
            for (int value = run.first; value <= run.last; ++value)
                QTest::addRow("%d", value) << value << run.character;
            expectedNext = run.last + 1;
        }
        // A last run ending at 255 leaves 256 here; a table cut short would otherwise pass with
        // fewer rows.
        QCOMPARE(expectedNext, 256);
    }

    void everyValue()
    {
        QFETCH(int, value);
        QFETCH(char, character);
        QCOMPARE(CharacterRamp(quint8(value)), character);
    }

    void has83DistinctSteps()
    {
        // The table has 83 runs, each with its own character. If table and ramp both gave two runs
        // the same character, everyValue would still pass, but this count would drop to 82.
        QSet<char> characters;
        for (int value = 0; value < 256; ++value)
            characters.insert(CharacterRamp(quint8(value)));
        QCOMPARE(characters.size(), 83);
    }
};

QTEST_APPLESS_MAIN(RampTest)
#include "test_ramp.moc"
