/*
 * Turns a finished walk into its verdict and its page. failureCount adds up what went wrong, and
 * writeIndex writes index.html beside the pictures while building a plain-text summary of the same
 * results for the caller to print. Both only read what the Driver has recorded, so they belong
 * after the last capture and the last kept picture. The text shown on the page goes through
 * escaped first.
 */
#include "TourReport.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace Tour {

namespace {

// Widget names and messages can hold markup characters: a text such as "a<b" must reach the page
// as "a&lt;b", or the browser would read it as a tag.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// An empty list writes nothing, not even the heading, so a state without exemptions shows no bare
// "Exempt:" line.
void writeFindings(QTextStream& html, const char* heading, const std::vector<ScreenChecks::Finding>& findings)
{
    if (findings.empty()) {
        return;
    }
    html << "<p>" << heading << "</p><ul>\n";
    for (const ScreenChecks::Finding& finding : findings) {
        html << "<li><b>" << escaped(finding.check) << "</b> " << escaped(finding.widget) << ": "
             << escaped(finding.detail) << "</li>\n";
    }
    html << "</ul>\n";
}

} // namespace

int failureCount(const Driver& driver, const QStringList& reportOnly)
{
    // With 1 walk error, 2 Qt warnings and 3 violations, 2 of them from a check in reportOnly, the
    // result is 1 + 2 + 1 = 4. Exemptions are not counted, and reportOnly has no effect on errors
    // or warnings.
    int failures = int(driver.walkErrors().size());
    for (const StateRecord& state : driver.states()) {
        failures += int(state.warnings.size());
        failures += int(std::ranges::count_if(state.checks.violations, [&](const ScreenChecks::Finding& finding) {
            return !reportOnly.contains(finding.check);
        }));
    }
    return failures;
}

QString writeIndex(const Driver& driver)
{
    QFile file(driver.folder().filePath(QStringLiteral("index.html")));
    QString summary;
    QTextStream text(&summary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        text << "could not write " << file.fileName() << '\n';
        return summary;
    }
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream html(&file);
    html << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Screen tour</title>"
            "<style>body{font-family:sans-serif;background:#eee}section{background:#fff;margin:12px;padding:12px;"
            "display:flex;gap:16px}img{width:195px;border:1px solid #999}.bad{color:#b00}</style></head><body>\n";
    // Called without a reportOnly list, so the page counts the violations of every check, even
    // when the exit status leaves some out.
    html << "<h1>Screen tour</h1><p>" << driver.states().size() << " states, " << failureCount(driver)
         << " failures.</p>\n";
    if (!driver.walkErrors().isEmpty()) {
        html << "<p class=\"bad\">Walk errors:</p><ul>\n";
        for (const QString& error : driver.walkErrors()) {
            html << "<li>" << escaped(error) << "</li>\n";
            text << "walk error: " << error << '\n';
        }
        html << "</ul>\n";
    }
    for (const StateRecord& state : driver.states()) {
        // Exemptions don't fail a state; a single violation or Qt warning does.
        const bool passed = state.checks.violations.empty() && state.warnings.isEmpty();
        html << "<section><a href=\"" << state.picture << "\"><img src=\"" << state.picture << "\"></a><div><h2"
             << (passed ? "" : " class=\"bad\"") << ">" << escaped(state.name) << "</h2><p>" << state.picture << ": "
             << state.checks.widgetsChecked << " widgets checked, " << (passed ? "passes" : "fails") << "</p>\n";
        writeFindings(html, "Violations:", state.checks.violations);
        writeFindings(html, "Exempt:", state.checks.exemptions);
        if (!state.warnings.isEmpty()) {
            html << "<p>Qt warnings:</p><ul>\n";
            for (const QString& warning : state.warnings) {
                html << "<li>" << escaped(warning) << "</li>\n";
            }
            html << "</ul>\n";
        }
        html << "</div></section>\n";
        text << state.picture << ": " << (passed ? "passes" : "FAILS") << '\n';
        for (const ScreenChecks::Finding& finding : state.checks.violations) {
            text << "  " << finding.check << ": " << finding.widget << ": " << finding.detail << '\n';
        }
        for (const QString& warning : state.warnings) {
            text << "  Qt warning: " << warning << '\n';
        }
    }
    // Listed for the reader only: these messages enter neither the failure count nor the summary.
    if (const QStringList headless = Driver::headlessPlatformMessages(); !headless.isEmpty()) {
        html << "<p>Messages of the headless platform itself (no window manager, graphics device or sound server), "
                "not counted:</p><ul>\n";
        for (const QString& message : headless) {
            html << "<li>" << escaped(message) << "</li>\n";
        }
        html << "</ul>\n";
    }
    html << "<h1>Pictures the walk made</h1>\n";
    for (const auto& [picture, what] : driver.pictures()) {
        html << "<section><a href=\"" << picture << "\"><img src=\"" << picture << "\"></a><div><h2>" << escaped(what)
             << "</h2><p>" << picture << "</p></div></section>\n";
        text << picture << ": " << what << '\n';
    }
    html << "</body></html>\n";
    return summary;
}

} // namespace Tour
