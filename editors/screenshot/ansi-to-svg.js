// Turns a terminal screen captured with `tmux capture-pane -e -p` (text
// with SGR colour sequences) into an SVG picture of it, for the README:
//   node ansi-to-svg.js screen.ansi > screen.svg
// Knows the 16 basic colours, the 256-colour palette, 24-bit colours, bold,
// underline and reverse video; other sequences are dropped.
'use strict';

const fs = require('node:fs');

const basic = [
  '#000000', '#cd3131', '#0dbc79', '#e5e510', '#2472c8', '#bc3fbc', '#11a8cd', '#e5e5e5',
  '#666666', '#f14c4c', '#23d18b', '#f5f543', '#3b8eea', '#d670d6', '#29b8db', '#ffffff',
];
const foreground = '#d4d4d4';
const background = '#1e1e1e';

function palette(n) {
  if (n < 16) return basic[n];
  if (n < 232) {
    const steps = [0, 95, 135, 175, 215, 255];
    const i = n - 16;
    const rgb = [Math.floor(i / 36), Math.floor(i / 6) % 6, i % 6].map((k) => steps[k]);
    return `#${rgb.map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  }
  const v = 8 + (n - 232) * 10;
  return `#${v.toString(16).padStart(2, '0').repeat(3)}`;
}

// Applies one SGR sequence's parameters to the style.
function applySgr(style, params) {
  const p = params.length ? params : [0];
  for (let i = 0; i < p.length; ++i) {
    const code = p[i];
    if (code === 0) Object.assign(style, { fg: null, bg: null, bold: false, underline: false, reverse: false });
    else if (code === 1) style.bold = true;
    else if (code === 22) style.bold = false;
    else if (code === 4) style.underline = true;
    else if (code === 24) style.underline = false;
    else if (code === 7) style.reverse = true;
    else if (code === 27) style.reverse = false;
    else if (code >= 30 && code <= 37) style.fg = basic[code - 30];
    else if (code >= 90 && code <= 97) style.fg = basic[code - 90 + 8];
    else if (code >= 40 && code <= 47) style.bg = basic[code - 40];
    else if (code >= 100 && code <= 107) style.bg = basic[code - 100 + 8];
    else if (code === 39) style.fg = null;
    else if (code === 49) style.bg = null;
    else if ((code === 38 || code === 48) && p[i + 1] === 5) {
      style[code === 38 ? 'fg' : 'bg'] = palette(p[i + 2] || 0);
      i += 2;
    } else if ((code === 38 || code === 48) && p[i + 1] === 2) {
      const rgb = p.slice(i + 2, i + 5).map((v) => (v || 0).toString(16).padStart(2, '0'));
      style[code === 38 ? 'fg' : 'bg'] = `#${rgb.join('')}`;
      i += 4;
    }
  }
}

// The screen as rows of runs of characters in one style.
function parse(text) {
  const style = { fg: null, bg: null, bold: false, underline: false, reverse: false };
  return text.replace(/\n$/, '').split('\n').map((line) => {
    const runs = [];
    const pattern = /\x1b\[([0-9;]*)([A-Za-z])/g;
    let last = 0;
    let match;
    const push = (chars) => { if (chars) runs.push({ text: chars, ...style }); };
    while ((match = pattern.exec(line)) !== null) {
      push(line.slice(last, match.index));
      if (match[2] === 'm') applySgr(style, match[1].split(';').filter((s) => s !== '').map(Number));
      last = pattern.lastIndex;
    }
    push(line.slice(last));
    return runs;
  });
}

const escapeXml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

function render(rows) {
  const cw = 8.6;
  const lh = 18;
  const width = Math.ceil(Math.max(80, ...rows.map((r) => r.reduce((n, run) => n + [...run.text].length, 0))) * cw + 40);
  const height = rows.length * lh + 16;
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" font-family="DejaVu Sans Mono, Menlo, Consolas, monospace" font-size="14">`,
    `<rect width="100%" height="100%" fill="${background}"/>`];
  rows.forEach((runs, row) => {
    let col = 0;
    const y = 8 + row * lh;
    for (const run of runs) {
      const length = [...run.text].length;
      const fg = run.reverse ? (run.bg || background) : (run.fg || foreground);
      const bg = run.reverse ? (run.fg || foreground) : run.bg;
      if (bg) out.push(`<rect x="${(8 + col * cw).toFixed(1)}" y="${y}" width="${(length * cw).toFixed(1)}" height="${lh}" fill="${bg}"/>`);
      if (run.text.trim() !== '') {
        const attrs = [`x="${(8 + col * cw).toFixed(1)}"`, `y="${y + 14}"`, `fill="${fg}"`, 'xml:space="preserve"',
          `textLength="${(length * cw).toFixed(1)}"`];
        if (run.bold) attrs.push('font-weight="bold"');
        if (run.underline) attrs.push('text-decoration="underline"');
        out.push(`<text ${attrs.join(' ')}>${escapeXml(run.text)}</text>`);
      }
      col += length;
    }
  });
  out.push('</svg>');
  return `${out.join('\n')}\n`;
}

process.stdout.write(render(parse(fs.readFileSync(process.argv[2], 'utf8'))));
