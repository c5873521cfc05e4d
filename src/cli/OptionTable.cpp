/*
 * Holds the converter's options as one constant table and turns its rows into names, value words
 * and help text. A row says what value its option takes, which member of ConverterOptions it sets
 * or which function reads it, which models and outputs it goes with, and what to say when it is
 * misused. The parser in ConverterOptions.cpp walks the same rows to register, read and check the
 * options, so the order of the rows decides which mistake is told first and which of two settings
 * wins. Word lists are given as functions, called only when the words are wanted.
 */
#include "OptionTable.h"

#include "OptionValues.h"

namespace quill {
namespace {

using namespace Qt::Literals::StringLiterals;

// --model has no valueName, so optionNames joins these words in this order and shows "--model
// text|colour".
QStringList modelWords()
{
    return {u"text"_s, u"colour"_s};
}

// Shown as "--channel red|blue|green|luma". The default is written separately as byDefault in the
// --channel row, so a change to the word "red" has to be made there too.
QStringList channelWords()
{
    return {u"red"_s, u"blue"_s, u"green"_s, u"luma"_s};
}

// Taken from outputFormats() instead of being listed here: a format enters the words of --format
// by having inBatch set, and the words keep that table's order.
QStringList batchFormatWords()
{
    QStringList words;
    for (const OutputFormat& format : outputFormats())
        if (format.inBatch)
            words += QString(format.name);
    return words;
}

// The suffixes -o takes, without their dots.
QStringList pictureSuffixWords()
{
    // This list is the function's own. Qt detaches it when the loop changes it, so the shortened
    // words do not reach the list that pictureSuffixes() works from.
    QStringList words = pictureSuffixes();
    // Drops the first character without looking at it, so each suffix must begin with its dot:
    // ".png" would become "png".
    for (QString& word : words)
        word.remove(0, 1);
    return words;
}

// The default of --colors is not one of these words. Its byDefault is a phrase for the help only;
// when the option is not given, applyTerminal takes the depth from the terminal.
QStringList colourWords()
{
    return {u"full"_s, u"256"_s, u"16"_s, u"none"_s};
}

// The --symbols row repeats "ascii" as its byDefault and explains all three words in its help, so
// the words and the row have to change together.
QStringList symbolWords()
{
    return {u"ascii"_s, u"blocks"_s, u"braille"_s};
}

// Gives the constant text the shape of a row's `values` function, which optionHelp calls to fill
// {values}. The words of --page come from sheetNames instead, so the two must name the same
// papers.
QString paperNames()
{
    return QLatin1StringView(kPaperNames);
}

// checkOutputs puts the same batchFormatNames() into its error about one-photo options, so the
// help of --format and that message list the same formats.
QString batchFormatList()
{
    return batchFormatNames();
}

// Used in two ways: as what -o writes, and as the outputs --dpi has an effect on. checkRules
// refuses an option when none of its outputs is asked for, so --dpi with --txt alone ends in the
// row's `unused` message.
constexpr OutputSet kPictures = outputSet(OutputKind::Jpeg, OutputKind::Png);
// Shared by --size, --cell-aspect and --symbols. SVG and PDF are left out although they hold
// characters, because they keep one cell per pixel and stay in ASCII. A run that names no output
// passes too: checkOutputs has added Ansi or Text by the time the rules are checked.
constexpr OutputSet kTextOutputs = outputSet(OutputKind::Text, OutputKind::Ansi, OutputKind::Html);

// Read in this order: when a command line holds two mistakes, the first row's is told.
constexpr CommandOption kOptions[] = {
    {.name = "model"_L1, .kind = OptionKind::Word, .words = modelWords, .read = readModel,
     .group = OptionGroup::Art,
     .help = "text: ramp characters, black on white (default); colour: your text in the photo's colours"_L1},
    // Read before --channel and --light: they set those, which given themselves win.
    {.name = "faithful"_L1, .read = readFaithful, .group = OptionGroup::ChangingTheArt,
     .help = "text model: the art most like the photo (bench/faithful-bench.sh): its luminance with no light "
             "added, each character chosen by the ink and the shape its glyph draws, the ink each cell misses "
             "passed on to the next, the photo's proportions kept; also with --invert"_L1,
     .models = OutputModels::TextOnly,
     .otherModel = "--faithful and --keep-proportions are for the text model"_L1},
    {.name = "keep-proportions"_L1, .read = readKeepProportions, .group = OptionGroup::ChangingTheArt,
     .help = "text model: the picture, web page, SVG, PDF and text rows keep the photo's proportions: rows "
             "thinned to rows x the cell's width / row pitch (6/7)"_L1,
     .models = OutputModels::TextOnly,
     .otherModel = "--faithful and --keep-proportions are for the text model"_L1},
    {.name = "invert"_L1, .read = readInvert, .group = OptionGroup::ChangingTheArt,
     .help = "text model: light on dark, the ramp read the other way (a white photo gives \"@\"), every output "
             "drawn white on black; no light is added unless --light says so"_L1,
     .models = OutputModels::TextOnly,
     .otherModel = "--invert and --colour are for the text model; the colour model draws your text in the photo's "
                   "colours on dark slate grey"_L1},
    {.name = "channel"_L1, .kind = OptionKind::Word, .byDefault = "red"_L1, .words = channelWords,
     .read = readChannel, .group = OptionGroup::Art,
     .help = "text model: the channel that picks the characters ({default}; luma: the photo's luminance)"_L1,
     .models = OutputModels::TextOnly,
     .otherModel = "--channel and --light are for the text model"_L1},
    {.name = "light"_L1, .valueName = "N"_L1, .kind = OptionKind::Whole, .smallest = 0, .largest = kMostLight,
     .defaultNumber = *kTextOnlyModel.openingLight, .number = &ConverterOptions::light, .group = OptionGroup::Art,
     .help = "text model: light added to the photo, {range} ({default}; 0 with --invert or --faithful)"_L1, .models = OutputModels::TextOnly,
     .otherModel = "--channel and --light are for the text model"_L1},
    {.name = "text"_L1, .valueName = "TEXT"_L1, .kind = OptionKind::Text, .read = readText,
     .group = OptionGroup::Art, .help = "colour model: the text to write with (default passage)"_L1,
     .models = OutputModels::ColourOnly, .otherModel = "--text and --text-file are for the colour model"_L1},
    {.name = "text-file"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readTextFile,
     .group = OptionGroup::Art, .help = "colour model: the same, read from a UTF-8 file"_L1,
     .models = OutputModels::ColourOnly, .otherModel = "--text and --text-file are for the colour model"_L1,
     .excludes = "text"_L1, .excluded = "give the text with --text or with --text-file, not both"_L1},
    {.name = "ramp"_L1, .valueName = "CHARS"_L1, .kind = OptionKind::Text, .read = readRamp,
     .group = OptionGroup::ChangingTheArt,
     .help = "text model: your own ramp, darkest first, spread evenly over the values 0..255 (2 to 256 printable "
             "ASCII characters)"_L1,
     .models = OutputModels::TextOnly, .otherModel = "--ramp is for the text model; the colour model writes your text"_L1},
    {.name = "text-aspect"_L1, .valueName = "R"_L1, .kind = OptionKind::Decimal, .read = readTextAspect,
     .group = OptionGroup::ChangingTheArt,
     .help = "text model: keep rows x R of the text rows, so that the text keeps the photo's proportions in an "
             "editor (0.5 is typical); the picture and the web page are not changed"_L1,
     .models = OutputModels::TextOnly, .otherModel = "--text-aspect is for the text model's rows (--txt)"_L1,
     .outputs = outputSet(OutputKind::Text),
     .unused = "--text-aspect changes only the text rows: ask for them with --txt (or --format txt)"_L1},
    {.name = "exact"_L1, .flag = &ConverterOptions::exact, .group = OptionGroup::Fidelity,
     .help = "decode each photo in full and light it whole, as the desktop program does: its pictures and text "
             "byte for byte (slower on large JPEGs; by default a JPEG is decoded at a reduced scale)"_L1},
    {.name = "width"_L1, .valueName = "N"_L1, .kind = OptionKind::Whole, .smallest = 1, .largest = kLargestWidth,
     .defaultNumber = kSizeLimit, .number = &ConverterOptions::width, .group = OptionGroup::ChangingTheArt,
     .help = "reduce photos to fit N x N instead of {default} x {default} ({range}); smaller photos are not "
             "enlarged"_L1},
    {.name = "size"_L1, .valueName = "COLSxROWS"_L1, .kind = OptionKind::Text, .read = readSize,
     .group = OptionGroup::Size,
     .help = "fit the terminal's art, the text rows, the ANSI text and the web page into COLS x ROWS character cells "
             "(or COLS, or xROWS alone), the photo's proportions kept (the art shown in a terminal: by default its "
             "window, one row left for the prompt)"_L1,
     .outputs = kTextOutputs,
     .unused = "--size fits the text outputs: the terminal, --txt, --ansi and --html; the pictures, the SVG and the "
               "PDF keep one cell per pixel"_L1,
     .excludes = "text-aspect"_L1,
     .excluded = "--size keeps the photo's proportions by itself (see --cell-aspect); leave out --text-aspect"_L1},
    {.name = "cell-aspect"_L1, .valueName = "R"_L1, .kind = OptionKind::Decimal, .defaultNumber = 0.5,
     .read = readCellAspect, .group = OptionGroup::Size,
     .help = "a terminal cell's width over its height, for keeping the photo's proportions in the text outputs "
             "({default}: cells twice as high as wide)"_L1,
     .outputs = kTextOutputs,
     .unused = "--cell-aspect is for the text outputs: the terminal, --txt, --ansi and --html"_L1},
    {.name = "colors"_L1, .alias = "colours"_L1, .kind = OptionKind::Word, .byDefault = "from the environment"_L1,
     .words = colourWords, .read = readColours, .group = OptionGroup::ChangingTheArt,
     .help = "the colours of the terminal's art and the ANSI text: 24-bit, the 256 or the 16 of the terminal's "
             "palette (the nearest in OKLab), or none ({default}: NO_COLOR set gives none, COLORTERM truecolor or "
             "24bit full, TERM ending in -256color 256, any other terminal 16)"_L1,
     .outputs = outputSet(OutputKind::Ansi),
     .unused = "--colors is for the terminal's art and --ansi; the text rows have no colour"_L1},
    {.name = "symbols"_L1, .kind = OptionKind::Word, .byDefault = "ascii"_L1, .words = symbolWords,
     .read = readSymbols, .group = OptionGroup::ChangingTheArt,
     .help = "the terminal's art, the ANSI text, the text rows and the web page in ascii: the model's characters "
             "({default}); blocks: two pixels per cell, upper half blocks in two colours (shades without colours); "
             "braille: 2 x 4 dots per cell, error-diffused. Pictures, SVG and PDF stay ASCII"_L1,
     .outputs = kTextOutputs,
     .unused = "--symbols is for the terminal, --ansi, --txt and --html; the pictures, the SVG and the PDF are drawn "
               "in ASCII"_L1},
    {.name = "colour"_L1, .alias = "color"_L1, .flag = &ConverterOptions::colourCells,
     .group = OptionGroup::ChangingTheArt,
     .help = "text model: each character in its pixel's colour (after --light) in the picture, web page, ANSI, SVG "
             "and PDF; with --invert on black"_L1,
     .models = OutputModels::TextOnly,
     .otherModel = "--invert and --colour are for the text model; the colour model draws your text in the photo's "
                   "colours on dark slate grey"_L1,
     .outputs = outputSet(OutputKind::Jpeg, OutputKind::Png, OutputKind::Html, OutputKind::Svg, OutputKind::Pdf,
                          OutputKind::Ansi),
     .unused = "--colour colours the picture, the web page, the ANSI text, the SVG and the PDF; the text rows have "
               "no colour"_L1},
    {.name = "scale"_L1, .valueName = "N"_L1, .kind = OptionKind::Whole, .smallest = 1, .largest = kLargestScale,
     .number = &ConverterOptions::scale, .group = OptionGroup::Size,
     .help = "every cell N times larger ({range}): the characters drawn anew at N times the font size, the logo's "
             "pixels N x N each; the SVG and the art-sized PDF page become N times as large"_L1,
     .outputs = outputSet(OutputKind::Jpeg, OutputKind::Png, OutputKind::Svg, OutputKind::Pdf),
     .unused = "--scale changes the picture, the SVG and the PDF: ask for one of them"_L1},
    {.name = "page"_L1, .valueName = "PAPER"_L1, .kind = OptionKind::Word, .defaultNumber = kLargestPagePoints,
     .words = sheetNames, .values = paperNames, .read = readPage, .group = OptionGroup::Size,
     .help = "the PDF on this paper ({values}), turned to the art, which is fitted inside the margins and centred "
             "(default: the art's size, at most {default} points a side)"_L1,
     .outputs = outputSet(OutputKind::Pdf), .unused = "--page is for the PDF: ask for it with --pdf (or --format pdf)"_L1,
     .check = checkMarginLeavesRoom},
    {.name = "margin"_L1, .valueName = "MM"_L1, .kind = OptionKind::Decimal,
     .defaultNumber = kDefaultMarginMillimetres, .read = readMargin, .group = OptionGroup::Size,
     .help = "the margins on paper, in millimetres (default {default}; 0 spreads the art's background to the "
             "paper's edges)"_L1,
     .needs = "page"_L1, .unused = "--margin is for a PDF on paper: give the paper with --page"_L1},
    {.name = "dpi"_L1, .valueName = "N"_L1, .kind = OptionKind::Whole, .smallest = 1, .largest = kLargestDotsPerInch,
     .number = &ConverterOptions::dotsPerInch, .group = OptionGroup::Size,
     .help = "the density the JPEG and PNG files state, for printing programs to size them by ({range}; without it "
             "they state 96)"_L1,
     .outputs = kPictures, .unused = "--dpi is for the picture: ask for it with -o (or --format jpg or png)"_L1},
    {.name = "output"_L1, .alias = "o"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File,
     .words = pictureSuffixWords, .values = pictureSuffixList, .read = readPicture, .writes = kPictures,
     .group = OptionGroup::OnePhoto,
     .help = "the result picture, its format by the name's suffix: {values} (a device such as /dev/stdout: JPEG)"_L1},
    {.name = "txt"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readOutputFile,
     .writes = outputSet(OutputKind::Text), .group = OptionGroup::OnePhoto,
     .help = "text model: the rows of characters, CR LF after each; - is stdout"_L1},
    {.name = "html"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readOutputFile,
     .writes = outputSet(OutputKind::Html), .group = OptionGroup::OnePhoto,
     .help = "a web page of the characters (colour model: in their colours); - is stdout"_L1},
    {.name = "svg"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readOutputFile,
     .writes = outputSet(OutputKind::Svg), .group = OptionGroup::OnePhoto,
     .help = "the picture as SVG: every character as text in its colour, one text element per row; - is stdout"_L1},
    {.name = "pdf"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readOutputFile,
     .writes = outputSet(OutputKind::Pdf), .group = OptionGroup::OnePhoto,
     .help = "the picture as a one-page PDF, its text selectable and searchable, the font embedded; - is stdout"_L1},
    {.name = "ansi"_L1, .read = writeToStandardOutput, .writes = outputSet(OutputKind::Ansi),
     .group = OptionGroup::OnePhoto,
     .help = "the art in colour on standard output, for a terminal, at the model's size (see --size, --colors); with "
             "no output option a terminal gets it fitted to its window"_L1},
    {.name = "output-dir"_L1, .valueName = "DIR"_L1, .kind = OptionKind::Folder, .read = readOutputDir,
     .group = OptionGroup::SeveralPhotos, .help = "write each photo's results into DIR, named after the photo"_L1},
    {.name = "format"_L1, .valueName = "LIST"_L1, .kind = OptionKind::List, .byDefault = "jpg"_L1,
     .words = batchFormatWords, .values = batchFormatList, .read = readFormats, .eachValue = true,
     .group = OptionGroup::SeveralPhotos, .help = "what to write, comma-separated: {values} ({default})"_L1},
    {.name = "recursive"_L1, .alias = "r"_L1, .flag = &ConverterOptions::recursive,
     .group = OptionGroup::SeveralPhotos,
     .help = "take the photos of folders' subfolders too, the output folder mirroring each folder's tree"_L1,
     .needs = "output-dir"_L1, .unused = "--recursive is for folders: give --output-dir DIR"_L1},
    {.name = "memory"_L1, .valueName = "SIZE"_L1, .kind = OptionKind::Text, .byDefault = "1G"_L1,
     .read = readMemory, .group = OptionGroup::SeveralPhotos,
     .help = "the memory all photos decoded at once may take, whatever --jobs is (K, M or G: 512M, 2G; "
             "{default}); a photo's decode waits for its share, and one larger than SIZE is refused"_L1},
    {.name = "jobs"_L1, .alias = "j"_L1, .valueName = "N"_L1, .kind = OptionKind::Whole, .smallest = 1,
     .largest = kMostJobs, .byDefault = "one per core"_L1, .number = &ConverterOptions::jobs,
     .group = OptionGroup::SeveralPhotos, .help = "photos converted at once, {range} ({default})"_L1},
    {.name = "overwrite"_L1, .flag = &ConverterOptions::overwrite, .group = OptionGroup::Other,
     .help = "replace existing output files (they are refused otherwise); a photo given as input is never "
             "replaced"_L1},
    {.name = "skip-existing"_L1, .flag = &ConverterOptions::skipExisting, .group = OptionGroup::SeveralPhotos,
     .help = "keep the outputs that were made from the same photo, unchanged, with the same options (the batch's "
             ".quillmark.manifest.jsonl says so), and make the others: a photo with all of them kept is skipped; "
             "resumes a killed run"_L1,
     .excludes = "overwrite"_L1,
     .excluded = "--skip-existing keeps the outputs that exist and --overwrite replaces them: give one"_L1},
    {.name = "report"_L1, .valueName = "FILE"_L1, .kind = OptionKind::File, .read = readReport,
     .group = OptionGroup::SeveralPhotos,
     .help = "append a JSON line per photo as it ends (photo, status, outputs, kept, message, width, height, "
             "milliseconds); - is stdout"_L1},
    // Answered before anything else is read.
    {.name = "help"_L1, .alias = "h"_L1, .group = OptionGroup::Other, .help = "this text"_L1},
    {.name = "version"_L1, .group = OptionGroup::Other, .help = "the version"_L1},
};

} // namespace

// The view points into a constant array that lives as long as the program, so references and
// pointers to rows stay valid. Callers depend on the order: readOptions goes down the rows
// whatever the order on the command line, so --faithful sets the channel and the light first and a
// given --channel or --light then replaces them. An exclusion is written on one row of a pair
// only, which is enough because it is tested with isSet: --text-file names --text, and both orders
// of typing are refused.
std::span<const CommandOption> commandOptions()
{
    return kOptions;
}

// Finds a row by its name or its alias, written without dashes: "o" and "output" give the same
// row. Near spellings can be different options: "colors" and "colours" are the terminal's colour
// depth, "colour" and "color" the coloured cells of the text model. applyTerminal uses the result
// for "faithful" without a test, so that row must keep its name.
const CommandOption* commandOption(QLatin1StringView name)
{
    // The first match wins, so a new name or alias must differ from every name and alias already
    // in the table. Letter case counts.
    for (const CommandOption& option : kOptions)
        if (option.name == name || option.alias == name)
            return &option;
    // An unknown name is not an error here; a caller that cannot be sure of the name has to test
    // for null.
    return nullptr;
}

// The short way to name an option in a message, as oneFileOptions() does: "-o" for output, "--txt"
// for txt. An alias longer than one letter is passed over, so colors gives "--colors".
QString optionName(const CommandOption& option)
{
    // The test for exactly one letter also sends rows without an alias to the long name.
    return option.alias.size() == 1 ? u"-"_s + option.alias : u"--"_s + option.name;
}

// Gives all spellings of the option and then its value: "-o, --output FILE", "--colors, --colours
// full|256|16|none", or just "--colour, --color" for a flag.
QString optionNames(const CommandOption& option)
{
    QString names = u"--"_s + option.name;
    // A one-letter alias goes in front with a single dash, a longer one behind with two, and an
    // empty one adds nothing. parserNames in ConverterOptions.cpp applies the same test to
    // register the names, so what is shown here matches what can be typed.
    if (option.alias.size() == 1)
        names = u"-"_s + option.alias + u", "_s + names;
    else if (!option.alias.isEmpty())
        names += u", --"_s + option.alias;
    // Leaving here keeps a stray space off the end of a flag, since the last line adds a space and
    // a value unconditionally.
    if (option.kind == OptionKind::Flag)
        return names;
    // valueName comes first even when the row has words: --format shows "LIST" and --page "PAPER",
    // while --symbols, which has none, shows "ascii|blocks|braille". A row that takes a value
    // needs one of the two, or its entry would end with nothing after the space.
    const QString value = option.valueName.isEmpty() ? optionWords(option).join(u'|') : QString(option.valueName);
    return names + u' ' + value;
}

// Fills the placeholders in a row's help from the row's own fields, so the limits told are the
// ones readGivenOption enforces. For --jobs, with 1, kMostJobs (256) and "one per core", the text
// "photos converted at once, {range} ({default})" becomes "photos converted at once, 1..256 (one
// per core)".
QString optionHelp(const CommandOption& option)
{
    QString help = option.help;
    // Tried on every row. Where the help has no {range} nothing changes, so rows that take no
    // whole number can leave their limits unset.
    help.replace(u"{range}"_s, u"%1..%2"_s.arg(option.smallest).arg(option.largest));
    // The phrase in byDefault wins over the number, and every occurrence is replaced: --width has
    // {default} twice, for both sides of the square. A row that uses {default} must set one of the
    // two fields. The number need not be a default value: --page puts its largest page side there.
    help.replace(u"{default}"_s,
                 option.byDefault.isEmpty() ? QString::number(option.defaultNumber) : QString(option.byDefault));
    // Filled last, so the text the function returns is not itself searched for {range} or
    // {default}. A help text with {values} needs this function in its row, or the placeholder
    // would be shown as it stands.
    if (option.values != nullptr)
        help.replace(u"{values}"_s, option.values());
    return help;
}

// An empty list means that the row offers no words, not that no value is accepted. The words are
// not always whole values either: for --output they are file suffixes, and for --format the parts
// of a comma-separated list.
QStringList optionWords(const CommandOption& option)
{
    // `words` is null in rows for numbers and free text, so it is tested before the call;
    // optionNames can then join the result without a test of its own.
    return option.words != nullptr ? option.words() : QStringList{};
}

} // namespace quill
