// Inspects every album page of the harness, each loaded in a frame of its
// own, once all of them have loaded. A frame's data-title and data-texts
// hold the HTML source of the title and of texts the page must show,
// percent-encoded UTF-8 (data-texts: several, separated by spaces), so the
// harness itself is ASCII and declares no encoding: an unlabelled page in a
// frame then falls back to the very encoding it would get on its own.
//
// Each finding becomes one line of #report, which the test reads from the
// dumped DOM:
//   PAGE <page> <encoding>   a page was inspected
//   LINK <page> <path>       a relative link or image source, resolved
//   FAIL <page>: <what>      something a reader would see wrong
//   DONE <pages>             the inspection ran to its end
'use strict';

const MIN_CONTRAST = 4.5;

function normalised(text) {
  return text.replace(/\s+/g, ' ').trim();
}

// The text a browser shows for a piece of HTML source.
function shownText(html) {
  const box = document.createElement('div');
  box.innerHTML = html;
  return normalised(box.textContent);
}

function isRelative(link) {
  return !/^([a-z][a-z0-9+.-]*:|\/|#)/i.test(link);
}

// [r, g, b, alpha] of a computed CSS colour.
function channels(css) {
  const parts = css.match(/[\d.]+/g).map(Number);
  return parts.length === 3 ? [...parts, 1] : parts;
}

// Relative luminance (WCAG 2).
function luminance([r, g, b]) {
  const linear = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The colour behind an element: the first opaque background up its tree.
function backgroundOf(element) {
  const view = element.ownerDocument.defaultView;
  for (let e = element; e; e = e.parentElement) {
    const colour = channels(view.getComputedStyle(e).backgroundColor);
    if (colour[3] > 0) return colour;
  }
  return [255, 255, 255, 1];
}

function checkTexts(doc, expected, fail) {
  const title = shownText(expected.title);
  if (normalised(doc.title) !== title) {
    fail(`title "${normalised(doc.title)}", expected "${title}"`);
  }
  const text = normalised(doc.body.innerText);
  for (const html of expected.texts) {
    const wanted = shownText(html);
    if (!text.includes(wanted)) fail(`text "${wanted}" not shown`);
  }
}

function checkContrast(doc, fail) {
  const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
  const reported = new Set();
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!node.data.trim() || reported.has(element)) continue;
    const colour = channels(doc.defaultView.getComputedStyle(element).color);
    const ratio = contrast(colour, backgroundOf(element));
    if (ratio < MIN_CONTRAST) {
      reported.add(element);
      fail(`"${normalised(node.data)}" has a contrast of ${ratio.toFixed(2)} : 1`);
    }
  }
}

function checkImages(doc, fail) {
  for (const image of doc.images) {
    if (!image.complete || image.naturalWidth === 0) {
      fail(`image ${image.getAttribute('src')} did not load`);
    }
  }
}

// The paths of the relative link targets and image sources, once each.
function relativeLinks(doc) {
  const links = new Set();
  for (const element of doc.querySelectorAll('[href], [src]')) {
    const link = element.getAttribute(element.hasAttribute('href') ? 'href' : 'src');
    if (isRelative(link)) links.add(new URL(link, doc.baseURI).pathname);
  }
  return links;
}

function inspect(frame, report) {
  const page = frame.getAttribute('src');
  const fail = (what) => report.push(`FAIL ${page}: ${what}`);
  const doc = frame.contentDocument;
  if (!doc || !doc.body) {
    fail('did not load');
    return;
  }
  const expected = {
    title: decodeURIComponent(frame.dataset.title),
    texts: frame.dataset.texts.split(' ').filter(Boolean).map(decodeURIComponent),
  };
  checkTexts(doc, expected, fail);
  checkImages(doc, fail);
  checkContrast(doc, fail);
  report.push(`PAGE ${page} ${doc.characterSet}`);
  for (const link of relativeLinks(doc)) report.push(`LINK ${page} ${link}`);
}

window.addEventListener('load', () => {
  const report = [];
  const frames = document.querySelectorAll('iframe');
  for (const frame of frames) inspect(frame, report);
  report.push(`DONE ${frames.length}`);
  document.getElementById('report').textContent = report.join('\n');
});
