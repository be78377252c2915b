// SPDX-License-Identifier: Apache-2.0
#include "HtmlReport.h"

#include "ShownBytes.h"
#include "Translate.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ravik {
namespace {

// Text for the page: bytes that are not UTF-8 shown as a name is shown, and the four characters
// HTML gives a meaning to written as references.
std::string Escaped(const std::string& text)
{
    // Each byte of the input is looked at once, so the ampersand of a reference just written is
    // not escaped again: "<a&b" becomes "&lt;a&amp;b". The bytes of a longer UTF-8 character all
    // lie above ASCII and pass through unchanged.
    std::string escaped;
    for (const char c : ShownBytes(text)) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The page's words for people, each marked for translation here and shown through T().
constexpr TrText kEqual = TrNoop("HtmlReport", "equal");
constexpr TrText kDifferent = TrNoop("HtmlReport", "different");
constexpr TrText kMissing = TrNoop("HtmlReport", "missing");
constexpr TrText kNew = TrNoop("HtmlReport", "new");
constexpr TrText kFailed = TrNoop("HtmlReport", "failed");
constexpr TrText kSideBySide = TrNoop("HtmlReport", "side by side");
constexpr TrText kOverlay = TrNoop("HtmlReport", "overlay");
constexpr TrText kBlink = TrNoop("HtmlReport", "blink");
constexpr TrText kDifference = TrNoop("HtmlReport", "difference");
constexpr TrText kDifferenceCaption =
    TrNoop("HtmlReport", "difference: the actual picture dimmed, differing pixels in red");
constexpr TrText kReference = TrNoop("HtmlReport", "reference");
constexpr TrText kActual = TrNoop("HtmlReport", "actual");
constexpr TrText kEqualPairs = TrNoop("HtmlReport", "Equal pairs");

// A word of the page for people, translated and escaped.
// The language of the page's words as HTML names it ("ru", "pt-BR"); the words are written in
// English where nothing translates them.
std::string PageLanguage()
{
    std::string language = TranslatedLanguage().empty() ? "en" : TranslatedLanguage();
    // A translation named "pt_BR" is written "pt-BR", since language tags in HTML join their parts
    // with a hyphen.
    std::replace(language.begin(), language.end(), '_', '-');
    return Escaped(language);
}

// Escapes after translating, so a translation holding "<" or "&" cannot disturb the markup. The
// result is HTML already: escaping it a second time would show the references as text.
std::string T(const TrText& text)
{
    return Escaped(Tr(text));
}

// A relative path as a URL: each byte that is not plainly safe in a path percent-encoded.
std::string UrlOf(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url;
    // Unsigned, because std::isalnum is undefined for negative values other than EOF, and a
    // negative byte shifted right would index before kHex.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            // The high half of the byte comes first: a space, 0x20, gives "%20". "%", "?" and "#"
            // are encoded too, so a file name holding them still names that file instead of
            // starting a query or a fragment. Quotes and "&" are encoded as well, which lets the
            // result stand in an attribute without Escaped.
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// The result rules match the words in ReportEntry::result, which PairSection writes as a class. A
// view is hidden unless it has the class "shown", which the script moves from one view to another.
constexpr char kStyle[] = R"(
body { font-family: sans-serif; margin: 1em 2em; background: #fafafa; color: #222; }
h1 { font-size: 1.4em; }
.counts span { margin-right: 1.5em; }
.pair { border: 1px solid #ccc; background: #fff; margin: 1em 0; padding: 0.5em 1em; }
.pair h2 { font-size: 1.05em; margin: 0.3em 0; }
.result { font-weight: bold; text-transform: uppercase; margin-right: 0.6em; }
.different .result, .missing .result, .failed .result { color: #b00; }
.new .result { color: #a60; }
.equal .result { color: #070; }
.views { margin: 0.4em 0; }
.views button { margin-right: 0.3em; }
.view { display: none; }
.view.shown { display: block; }
.side img { margin-right: 8px; }
figure { display: inline-block; margin: 0 8px 0 0; }
figcaption { font-size: 0.85em; color: #555; }
.stack { position: relative; display: inline-block; }
.stack img.top { position: absolute; left: 0; top: 0; }
img { image-rendering: pixelated; border: 1px solid #ddd; }
table { border-collapse: collapse; }
td { padding: 0.1em 0.8em 0.1em 0; }
)";

// Switching views, the overlay's slider and the blinking, per pair; nothing is fetched.
constexpr char kScript[] = R"(
function show(pair, view) {
  for (const v of pair.querySelectorAll('.view')) v.classList.toggle('shown', v.dataset.view === view);
}
for (const pair of document.querySelectorAll('.pair[data-views]')) {
  for (const button of pair.querySelectorAll('.views button'))
    button.addEventListener('click', () => show(pair, button.dataset.view));
  const slider = pair.querySelector('input[type=range]');
  if (slider) slider.addEventListener('input', () => {
    pair.querySelector('.overlay img.top').style.opacity = slider.value / 100;
  });
}
setInterval(() => {
  for (const img of document.querySelectorAll('.blink img.top'))
    img.style.visibility = img.style.visibility === 'hidden' ? 'visible' : 'hidden';
}, 500);
)";

// Takes the path raw, as UrlOf encodes it, but the caption as finished HTML: callers pass the
// result of T(), and plain text would need escaping first.
std::string Figure(const std::string& path, const std::string& caption)
{
    return "<figure><img src=\"" + UrlOf(path) + "\" alt=\"" + caption + "\"><figcaption>" +
           caption + "</figcaption></figure>";
}

// What each result is called on the page.
std::string ResultWord(const std::string& result)
{
    if (result == "equal")
        return T(kEqual);
    if (result == "different")
        return T(kDifferent);
    if (result == "missing")
        return T(kMissing);
    if (result == "new")
        return T(kNew);
    // Any word not named above reads as failed, just as CountsOf counts it.
    return T(kFailed);
}

std::string PairSection(const ReportEntry& entry)
{
    // Overlay and blinking lay one picture over the other, so the buttons and views are made only
    // when the pair has both.
    const bool both = !entry.reference.empty() && !entry.actual.empty();
    // The result goes into the class as it is, without escaping, so it must stay one of the plain
    // words listed in ReportEntry. The data-views attribute is what the script looks for when it
    // attaches the buttons and the slider.
    std::string html = "<section class=\"pair " + entry.result + "\"" +
                       (both ? " data-views" : "") + "><h2><span class=\"result\">" +
                       ResultWord(entry.result) + "</span>" + Escaped(entry.name) + "</h2><p>" +
                       Escaped(entry.line) + "</p>";
    if (both) {
        html += "<div class=\"views\">"
                "<button data-view=\"side\">" +
                T(kSideBySide) + "</button><button data-view=\"overlay\">" + T(kOverlay) +
                "</button><button data-view=\"blink\">" + T(kBlink) + "</button>";
        // The same test guards the view further down, so there is no button without a view to
        // show.
        if (!entry.diff.empty())
            html += "<button data-view=\"diff\">" + T(kDifference) + "</button>";
        html += "</div>";
        // This view starts with "shown", so the pair has something to see before a button is
        // pressed. Each data-view value must equal that of its button, since show() compares the
        // two.
        html += "<div class=\"view side shown\" data-view=\"side\">" +
                Figure(entry.reference, T(kReference)) + Figure(entry.actual, T(kActual)) +
                "</div>";
        // The actual picture lies on top. Its opacity of 0.5 agrees with the slider's starting
        // value of 50, as the script divides by 100; at 0 only the reference is seen, at 100 only
        // the actual picture.
        html +=
            "<div class=\"view overlay\" data-view=\"overlay\"><div class=\"stack\"><img src=\"" +
            UrlOf(entry.reference) + "\" alt=\"\"><img class=\"top\" src=\"" + UrlOf(entry.actual) +
            "\" alt=\"\" style=\"opacity:0.5\"></div><br>" + T(kReference) +
            " <input type=\"range\" min=\"0\" max=\"100\" value=\"50\"> " + T(kActual) + "</div>";
        // The script hides and shows the top picture every 500 milliseconds, which uncovers the
        // reference beneath it.
        html += "<div class=\"view blink\" data-view=\"blink\"><div class=\"stack\"><img src=\"" +
                UrlOf(entry.reference) + "\" alt=\"\"><img class=\"top\" src=\"" +
                UrlOf(entry.actual) + "\" alt=\"\"></div></div>";
        if (!entry.diff.empty())
            html += "<div class=\"view diff\" data-view=\"diff\">" +
                    Figure(entry.diff, T(kDifferenceCaption)) + "</div>";
    } else if (!entry.reference.empty()) {
        html += Figure(entry.reference, T(kReference));
    } else if (!entry.actual.empty()) {
        // With one picture there is nothing to compare, so it stands alone: the reference or the
        // actual one. An entry with neither shows just its name and line.
        html += Figure(entry.actual, T(kActual));
    }
    return html + "</section>\n";
}

}  // namespace

// Numbers start at 1 in the names: index 0 with "reference" gives "pictures/1-reference.png". The
// number keeps apart pairs such as a/x.png and b/x.png, which share a file name.
std::string ReportPictureName(int index, const char* which)
{
    return std::string(kReportPictureFolder) + "/" + std::to_string(index + 1) + "-" + which +
           ".png";
}

ReportCounts CountsOf(const std::vector<ReportEntry>& entries)
{
    // Each entry adds to exactly one count, so the five together equal the number of entries.
    ReportCounts counts;
    for (const ReportEntry& entry : entries) {
        if (entry.result == "equal")
            ++counts.equal;
        else if (entry.result == "different")
            ++counts.different;
        else if (entry.result == "missing")
            ++counts.missing;
        else if (entry.result == "new")
            ++counts.added;
        else
            ++counts.failed;
    }
    return counts;
}

std::string HtmlReportPage(const std::string& title, const std::vector<ReportEntry>& entries)
{
    const ReportCounts counts = CountsOf(entries);
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + PageLanguage() +
                       "\"><head><meta charset=\"utf-8\"><title>" + Escaped(title) +
                       "</title><style>" + kStyle + "</style></head><body>\n<h1>" + Escaped(title) +
                       "</h1>\n<p class=\"counts\">";
    // The words come from T() and are escaped already, so the loop below adds them as they are.
    const std::pair<std::string, int> shown[] = {{T(kEqual), counts.equal},
                                                 {T(kDifferent), counts.different},
                                                 {T(kMissing), counts.missing},
                                                 {T(kNew), counts.added},
                                                 {T(kFailed), counts.failed}};
    for (const auto& [word, count] : shown)
        html += "<span>" + word + ": " + std::to_string(count) + "</span>";
    html += "</p>\n";
    // Pairs that are not equal keep the order of `entries`; equal ones are left for the table of
    // names after them, without pictures.
    for (const ReportEntry& entry : entries)
        if (entry.result != "equal")
            html += PairSection(entry);
    // Without equal pairs the heading and its table are left out.
    if (counts.equal > 0) {
        html += "<h2>" + T(kEqualPairs) + "</h2><table>";
        for (const ReportEntry& entry : entries)
            if (entry.result == "equal")
                html += "<tr><td>" + Escaped(entry.name) + "</td></tr>";
        html += "</table>\n";
    }
    // The script comes after the sections because it looks them up as soon as it runs; placed in
    // the head it would find no pairs to attach to.
    return html + "<script>" + kScript + "</script>\n</body></html>\n";
}

}  // namespace ravik
