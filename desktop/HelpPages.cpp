/*
 * Returns the Help menu's two pages as HTML built from raw string literals, so tags and quotes
 * need no escaping. ExpressionsHelpPage is fixed text; AboutPage splices the given version into
 * its heading.
 */
#include "desktop/HelpPages.h"

namespace app {

// The page describes the expression rules in prose and nothing here checks it against the parser,
// so a change to the language needs this text changed by hand. The text must never hold a closing
// parenthesis directly followed by a double quote, as that would end the literal early.
std::string ExpressionsHelpPage() {
    return R"(<h2>Expressions</h2>
<p>Type x(r,s), y(r,s) and z(r,s) in the three fields of the control panel. Letters may be
small or capital; blanks are ignored; a decimal comma counts as a point.</p>
<h3>Variables and constants</h3>
<ul>
<li><b>r</b> and <b>s</b>: the two parameters, running between the limits of r and s.</li>
<li><b>x y z k n t</b>: accepted, and always 0.</li>
<li><b>pi</b>: 3.14159265358979.</li>
<li>Numbers: 2, 0.5, 1,5, 3e2 is not allowed (write 300).</li>
</ul>
<h3>Operators, from the weakest to the strongest</h3>
<ul>
<li><b>+ -</b> addition and subtraction; a sign before a number or a "(" too</li>
<li><b>* /</b> multiplication and division</li>
<li><b>^</b> power: r^2, 2^s, r^0.5 (a negative base needs a whole exponent)</li>
<li><b>( )</b> grouping; a function's argument always stands in parentheses</li>
</ul>
<h3>Functions</h3>
<table>
<tr><td><b>sin cos tan</b></td><td>sine, cosine, tangent of an angle in radians</td></tr>
<tr><td><b>arcsin arccos arctan</b></td><td>their inverses</td></tr>
<tr><td><b>sqr</b></td><td>the square: sqr(r) = r*r</td></tr>
<tr><td><b>sqrt</b></td><td>the square root</td></tr>
<tr><td><b>exp</b></td><td>e to the power</td></tr>
<tr><td><b>ln</b></td><td>the natural logarithm</td></tr>
<tr><td><b>abs</b></td><td>the absolute value</td></tr>
<tr><td><b>fa</b></td><td>the factorial of a whole number from 0 up: fa(5) = 120</td></tr>
</table>
<h3>Examples</h3>
<ul>
<li>Torus: sin(r)*(4+2*cos(s)), cos(r)*(4+2*cos(s)), 2*sin(s)</li>
<li>Sphere: 5*cos(s)*cos(r), 5*sin(s)*cos(r), 5*sin(r) with r from -1.57 to 1.57 and s from
0 to 6.28</li>
<li>Saddle: s, r, (s*s-r*r)/4</li>
<li>Helicoid: r*cos(s), r*sin(s), 0.6*s</li>
<li>Ripple: s, r, sin(2*sqrt(r*r+s*s))</li>
</ul>
<h3>Which side is lit</h3>
<p>A side is lit where its normal, along dX/dr &times; dX/ds, points against the light;
the other side is drawn black. Swapping r and s turns a surface over; Options &rsaquo;
Light Both Sides lights both.</p>
<p>Where an expression has no value (a square root of a negative number, say) Start stops
and says which expression, where and why; Options &rsaquo; Skip Undefined Cells leaves such
cells out instead.</p>)";
}

// The version is inserted as given, without escaping, so any markup in it would be taken as HTML.
std::string AboutPage(const std::string& version) {
    return "<h2>Quorvane " + version + R"(</h2>
<p>Draws a parametric surface x(r,s), y(r,s), z(r,s) with a picture wrapped onto it.</p>
<p>Made with these libraries, each under its own licence:</p>
<ul>
<li>Qt 6 (LGPL 3)</li>
<li>libcurl (curl licence, MIT-like)</li>
<li>libwmf (LGPL 2) and libemf2svg (GPL 2)</li>
<li>nlohmann-json (MIT)</li>
<li>libwebp (BSD) and giflib (MIT)</li>
</ul>)";
}

}  // namespace app
