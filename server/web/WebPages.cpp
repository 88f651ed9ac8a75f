// The casino site's HTML: one frame around every page, the forms, the cashier's ledger table.
#include "server/web/WebPages.h"

#include "games/common/WireAmount.h"
#include "platform/text/HtmlText.h"
#include "server/web/RulesPage.h"

#include <ctime>

namespace korvella
{

namespace
{

using platform::EscapeHtml;

// Dark navy, burgundy and gold, as the lobby is drawn.
constexpr std::string_view kStyle = R"css(
html { background: #0a1226; }
body { margin: 0; color: #e8e2cf; font: 14px/1.45 "DejaVu Sans", Arial, sans-serif;
  background: linear-gradient(#101c3a, #0a1226 320px); }
header { background: linear-gradient(#7a1526, #4a0c17); border-bottom: 2px solid #c9a23a; padding: 10px 18px; }
header .brand { color: #f2cf63; font: bold 22px Georgia, serif; letter-spacing: 1px; }
nav { margin-top: 6px; }
nav a { color: #f2e6c0; margin-right: 14px; text-decoration: none; font-weight: bold; }
nav a.here { color: #f2cf63; border-bottom: 2px solid #f2cf63; }
nav .lang { float: right; }
main { padding: 14px 18px; max-width: 820px; }
body.game main { padding: 8px 10px; }
h1 { color: #f2cf63; font: bold 20px Georgia, serif; margin: 0 0 10px; border-bottom: 1px solid #6b5520;
  padding-bottom: 4px; }
h2 { color: #f2cf63; font: bold 16px Georgia, serif; margin: 16px 0 6px; }
p { margin: 6px 0; }
section { background: rgba(20, 32, 64, 0.85); border: 1px solid #3a4a78; border-radius: 6px; padding: 4px 12px 10px;
  margin-bottom: 12px; }
table { border-collapse: collapse; width: 100%; margin-top: 6px; }
th { background: #6d1020; color: #f2cf63; text-align: left; padding: 3px 6px; font-size: 12px; }
td { border-bottom: 1px solid #24335e; padding: 3px 6px; font-size: 12px; }
td.num, th.num { text-align: right; white-space: nowrap; }
tr:nth-child(odd) td { background: rgba(255, 255, 255, 0.03); }
form { background: rgba(20, 32, 64, 0.85); border: 1px solid #3a4a78; border-radius: 6px; padding: 10px 12px; }
label { display: block; margin: 6px 0 2px; color: #f2e6c0; font-weight: bold; }
input[type=text], input[type=password] { width: 240px; padding: 4px 6px; border: 1px solid #c9a23a;
  background: #0a1226; color: #fff; border-radius: 3px; }
button { margin-top: 10px; padding: 5px 16px; color: #f2cf63; font-weight: bold; border: 1px solid #c9a23a;
  border-radius: 4px; background: linear-gradient(#8a1a2e, #5a0d1a); cursor: pointer; }
.notice { padding: 6px 10px; border-radius: 4px; margin-bottom: 10px; }
.good { background: #143d22; border: 1px solid #3fa060; }
.bad { background: #4a0c17; border: 1px solid #c04050; }
.balance { font: bold 22px Georgia, serif; color: #f2cf63; }
.hint { color: #b8b09a; font-size: 12px; }
)css";

// Builds a link to a module that keeps the page's language and, when set, fromgame=1, so following
// a link inside the game stays in the compact frame. The ampersands are written as &amp; because
// the result goes into an HTML attribute; for example, a page inside the game linking to the
// cashier gives /index.php?module=csh&amp;lang=<code>&amp;fromgame=1.
std::string Query(const PageFrame& frame, std::string_view module)
{
    return "/index.php?module=" + std::string(module) + "&amp;lang="
        + std::string(WebLanguageCode(frame.Language)) + (frame.FromGame ? "&amp;fromgame=1" : "");
}

// Links to the four modules, the one equal to `current` marked with the "here" class that kStyle
// underlines, then a link to the same module in the other language; an empty `current` marks no
// link.
std::string Navigation(const PageFrame& frame, std::string_view current)
{
    const WebTexts& t = TextsOf(frame.Language);
    const std::pair<std::string_view, std::string_view> items[] {
        {"news", t.NewsTitle}, {"faq", t.FaqTitle}, {"reg", t.RegisterTitle}, {"csh", t.CashierTitle}};
    std::string html = "<nav>";
    for (const auto& [module, title] : items)
        html += "<a href=\"" + Query(frame, module) + "\"" + (module == current ? " class=\"here\"" : "")
            + ">" + std::string(title) + "</a>";
    // A copy of the frame that differs only in language, so Query gives the same module and
    // fromgame flag in the other language; the switch only ever flips between Russian and English.
    const PageFrame other {
        frame.Language == WebLanguage::Russian ? WebLanguage::English : WebLanguage::Russian, frame.FromGame};
    // The link's label is the name of the language it leads to, written in that language, not in
    // the page's current one.
    html += "<a class=\"lang\" href=\"" + Query(other, current) + "\">"
        + (other.Language == WebLanguage::Russian ? "Русский" : "English") + "</a></nav>";
    return html;
}

// In the game the frame is small and the game's own menu leads to the pages, so the header is left out.
std::string Frame(
    const PageFrame& frame, std::string_view module, std::string_view title, const std::string& body)
{
    const WebTexts& t = TextsOf(frame.Language);
    // The tab's title reads "<title> — <site name>", and the style is linked by path rather than
    // written into the page, since the site's Content-Security-Policy (style-src 'self') would
    // refuse an inline style. Inside the game the body gets the "game" class, which kStyle uses to
    // narrow the padding of main.
    std::string html = "<!DOCTYPE html><html lang=\"" + std::string(WebLanguageCode(frame.Language))
        + "\"><head><meta charset=\"utf-8\"><title>" + std::string(title) + " — " + std::string(t.SiteName)
        + "</title><link rel=\"stylesheet\" href=\"" + std::string(kStyleSheetPath) + "\"></head><body"
        + (frame.FromGame ? " class=\"game\"" : "") + ">";
    if (!frame.FromGame)
        html += "<header><div class=\"brand\">" + std::string(t.SiteName) + "</div>"
            + Navigation(frame, module) + "</header>";
    // The title appears twice, in the tab and as the page heading; body is inserted as it is, so
    // callers pass HTML whose text parts they have already escaped.
    return html + "<main><h1>" + std::string(title) + "</h1>" + body + "</main></body></html>";
}

// Nothing for NoticeKind::None, so a page without a message gets no empty box; Good picks the
// green "good" style and Bad the red "bad" one, and the text is escaped.
std::string NoticeHtml(const Notice& notice)
{
    if (notice.Kind == NoticeKind::None)
        return {};
    return std::string("<div class=\"notice ") + (notice.Kind == NoticeKind::Good ? "good" : "bad") + "\">"
        + EscapeHtml(notice.Text) + "</div>";
}

// Splits text at each newline into escaped paragraphs. Example: "a\nb" gives <p>a</p><p>b</p>;
// "a\n\nb" puts an empty <p></p> between them; "a\n" gives only <p>a</p>, because the loop ends
// once the rest is empty.
std::string Paragraphs(std::string_view text)
{
    std::string html;
    while (!text.empty()) {
        const auto end = text.find('\n');
        html += "<p>" + EscapeHtml(text.substr(0, end)) + "</p>";
        // With no newline left the whole rest has just been written, so the view is emptied to end
        // the loop.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return html;
}

// A labelled input whose id and name are the same, so the label's "for" points at it and the form
// posts under that name (user, pass and pass2 are what the site reads). Only the value is escaped;
// the others come from the callers' fixed strings and texts. maxlength asks the browser to stop at
// 64, the password's upper limit in the account rules, which the server checks again on its own.
std::string Field(
    std::string_view label, std::string_view name, std::string_view type, std::string_view value)
{
    return "<label for=\"" + std::string(name) + "\">" + std::string(label) + "</label><input id=\""
        + std::string(name) + "\" name=\"" + std::string(name) + "\" type=\"" + std::string(type)
        + "\" maxlength=\"64\" value=\"" + EscapeHtml(value) + "\" autocomplete=\"off\">";
}

} // namespace

std::string_view StyleSheet()
{
    return kStyle;
}

// The news body is plain text with newlines; Paragraphs escapes it and turns each line into a
// paragraph.
std::string NewsPage(const PageFrame& frame)
{
    const WebTexts& t = TextsOf(frame.Language);
    return Frame(frame, "news", t.NewsTitle,
        "<section><h2>" + std::string(t.NewsHeadline) + "</h2>" + Paragraphs(t.NewsBody) + "</section>");
}

// RulesSectionsHtml already returns HTML, so its result goes into the frame as the body without
// escaping.
std::string RulesPage(const PageFrame& frame, const TSlotReturns& slotReturns)
{
    return Frame(
        frame, "faq", TextsOf(frame.Language).FaqTitle, RulesSectionsHtml(frame.Language, slotReturns));
}

// After a Good notice (an account was created) the form is left out and only the message shows;
// with a Bad notice or none the form is shown, with the typed name filled back in and both
// password fields empty.
std::string RegisterPage(const PageFrame& frame, const Notice& notice, std::string_view typedName)
{
    const WebTexts& t = TextsOf(frame.Language);
    std::string body = NoticeHtml(notice);
    if (notice.Kind != NoticeKind::Good)
        body += "<form method=\"post\" action=\"" + Query(frame, "reg") + "\" accept-charset=\"utf-8\">"
            + Field(t.NameLabel, "user", "text", typedName) + Field(t.PasswordLabel, "pass", "password", "")
            + Field(t.RepeatLabel, "pass2", "password", "") + "<br><button type=\"submit\">"
            + std::string(t.RegisterButton) + "</button><p class=\"hint\">" + EscapeHtml(t.RegisterHint)
            + "</p></form>";
    return Frame(frame, "reg", t.RegisterTitle, body);
}

// Always shows the form, with the notice above it; no name is filled back in here.
std::string CashierLoginPage(const PageFrame& frame, const Notice& notice)
{
    const WebTexts& t = TextsOf(frame.Language);
    return Frame(frame, "csh", t.CashierTitle,
        NoticeHtml(notice) + "<form method=\"post\" action=\"" + Query(frame, "csh")
            + "\" accept-charset=\"utf-8\"><p class=\"hint\">" + std::string(t.LoginHint) + "</p>"
            + Field(t.NameLabel, "user", "text", "") + Field(t.PasswordLabel, "pass", "password", "")
            + "<br><button type=\"submit\">" + std::string(t.LoginButton) + "</button></form>");
}

// The account's name and balance, then one table row per ledger entry in the order given, or a
// line saying the history is empty, and last a logout form.
std::string CashierPage(
    const PageFrame& frame, std::string_view playerName, Amount balance, std::span<const LedgerEntry> entries)
{
    const WebTexts& t = TextsOf(frame.Language);
    std::string body = "<section><p>" + EscapeHtml(playerName) + "</p><p>" + std::string(t.BalanceLabel)
        + ": <span class=\"balance\">" + FormatAmountText(balance) + "</span></p></section><h2>"
        + std::string(t.HistoryTitle) + "</h2>";
    if (entries.empty()) {
        body += "<p>" + std::string(t.HistoryEmpty) + "</p>";
    } else {
        body += "<table class=\"ledger\"><tr><th>" + std::string(t.TimeColumn) + "</th><th>"
            + std::string(t.GameColumn) + "</th><th class=\"num\">" + std::string(t.StakeColumn)
            + "</th><th class=\"num\">" + std::string(t.WinColumn) + "</th><th class=\"num\">"
            + std::string(t.BalanceColumn) + "</th></tr>";
        for (const auto& entry : entries) {
            // A row books either money taken (a stake) or money paid (a win); a game that books a whole
            // round in one row shows its net result in the matching column.
            const std::string stake = entry.Delta < 0 ? FormatAmountText(-entry.Delta) : "";
            // Example: a Delta of -250 shows the formatted 250 under stake and nothing under win;
            // +250 the reverse; 0 leaves both cells empty while the balance cell still shows
            // BalanceAfter.
            const std::string win = entry.Delta > 0 ? FormatAmountText(entry.Delta) : "";
            // The game's name comes from the entry's Reason in the page's language and is escaped;
            // the time is UTC as LedgerTimeText writes it.
            body += "<tr><td>" + LedgerTimeText(entry.Time) + "</td><td>"
                + EscapeHtml(LedgerGameName(frame.Language, entry.Reason)) + "</td><td class=\"num\">" + stake
                + "</td><td class=\"num\">" + win + "</td><td class=\"num\">"
                + FormatAmountText(entry.BalanceAfter) + "</td></tr>";
        }
        // The time-zone note only comes with the table, since times only appear there.
        body += "</table><p class=\"hint\">" + std::string(t.TimeZoneNote) + "</p>";
    }
    // Posts logout=1 to the cashier's own address with no name or password; the session to end is
    // the one named by the cookie.
    body += "<form method=\"post\" action=\"" + Query(frame, "csh")
        + "\"><input type=\"hidden\" name=\"logout\" value=\"1\"><button type=\"submit\">"
        + std::string(t.LogoutButton) + "</button></form>";
    return Frame(frame, "csh", t.CashierTitle, body);
}

// An empty module marks no navigation link as the current one.
std::string PasswordHelpPage(const PageFrame& frame)
{
    const WebTexts& t = TextsOf(frame.Language);
    return Frame(frame, "", t.PasswordHelpTitle, "<section>" + Paragraphs(t.PasswordHelpBody) + "</section>");
}

std::string NotFoundPage(const PageFrame& frame)
{
    const WebTexts& t = TextsOf(frame.Language);
    // Titled with the site's name, since there is no page of its own to name.
    return Frame(frame, "", t.SiteName, "<p>" + std::string(t.NotFound) + "</p>");
}

// gmtime_r converts in UTC whatever the server's time zone, and is the reentrant form, so requests
// handled at once do not share std::gmtime's static result. It fails when the seconds give a year
// the C library cannot represent, and then "?" is shown.
std::string LedgerTimeText(std::int64_t unixSeconds)
{
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts {};
    if (!gmtime_r(&time, &parts))
        return "?";
    // The format writes 19 characters for a four-digit year; 32 bytes also hold the widest year an
    // int tm_year can give, a sign and ten digits, with its terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace korvella
