// End-to-end tests of zel-camera-host and web/zel-camera.js in headless Chromium (Debian's
// /usr/bin/chromium driven by playwright-core). Each case starts its own bridge on a free
// port with a simulated raw-sensor camera and a scripted operator answering the capture
// dialog offscreen.
//
//   node bridge.test.mjs <case> <path of zel-camera-host>
//   cases: demo, origins, busy, disconnect
//
// Exit status 77 (skipped) when Chromium is not installed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const CHROMIUM = '/usr/bin/chromium';
const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [caseName, hostProgram] = process.argv.slice(2);

if (!fs.existsSync(CHROMIUM)) {
  console.log(`SKIP: ${CHROMIUM} is not installed (scripts/setup.sh installs the chromium package)`);
  process.exit(77);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.error('playwright-core is missing: run scripts/setup.sh (npm install in web/)');
  process.exit(1);
}

let failures = 0;
function check(condition, what) {
  if (!condition) {
    ++failures;
    console.error(`FAILED: ${what}`);
  } else {
    console.log(`ok: ${what}`);
  }
}

async function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A web developer's own site: a blank page and the client module, at http://127.0.0.1:PORT.
async function ownSite() {
  const port = await freePort();
  const server = http.createServer((req, res) => {
    if (req.url === '/zel-camera.js') {
      res.writeHead(200, { 'Content-Type': 'text/javascript' });
      res.end(fs.readFileSync(path.join(webDir, 'zel-camera.js')));
    } else {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end('<!doctype html><title>own page</title><p>own page</p>');
    }
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${port}`, close: () => server.close() };
}

// A bridge with its own scratch drive, registry and operator.
async function startBridge({ operator, origins }) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-bridge-test-'));
  const drive = path.join(scratch, 'd');
  fs.mkdirSync(drive);
  fs.writeFileSync(path.join(scratch, 'devices.ini'), '[camera1]\nmodel=raw\nscene=page\n');
  // settings saved before: the capture button is enabled at once
  fs.writeFileSync(
    path.join(drive, 'zel_config.xml'),
    '<?xml version="1.0" encoding="utf-8" standalone="yes" ?>\r\n' +
      '<CameraInfo Contrast="16" Exposure="5" RGain="32" GGain="32" BGain="32" />\r\n',
  );
  fs.writeFileSync(path.join(scratch, 'operator.txt'), operator.join('\n') + '\n');
  const port = await freePort();
  const demo = `http://127.0.0.1:${port}`;
  let settings = `[bridge]\nport=${port}\n`;
  if (origins) settings += `origins=${[demo, ...origins].join(' ')}\n`;
  fs.writeFileSync(path.join(scratch, 'settings.ini'), settings);

  const child = spawn(hostProgram, ['--settings', path.join(scratch, 'settings.ini')], {
    env: {
      ...process.env,
      ZEL_UDEV: '0',
      ZEL_REGISTRY: path.join(scratch, 'registry'),
      ZEL_DRIVE_D: drive,
      ZEL_DEVICES: path.join(scratch, 'devices.ini'),
      ZEL_OPERATOR: path.join(scratch, 'operator.txt'),
      QT_QPA_PLATFORM: 'offscreen',
      XDG_RUNTIME_DIR: scratch,
    },
    stdio: ['ignore', 'inherit', 'pipe'],
  });
  let log = '';
  const waiters = [];
  child.stderr.on('data', (chunk) => {
    process.stderr.write(chunk);
    log += chunk;
    for (const w of [...waiters]) if (w.test()) waiters.splice(waiters.indexOf(w), 1) && w.resolve();
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));
  // resolves once the log holds `text` `times` times
  const waitForLog = (text, times = 1) =>
    new Promise((resolve, reject) => {
      const test = () => log.split(text).length - 1 >= times;
      if (test()) return resolve();
      waiters.push({ test, resolve });
      exited.then((code) => reject(new Error(`the bridge ended (status ${code}) before logging "${text}"`)));
    });
  await waitForLog('listening on');
  return {
    port,
    demo,
    url: `ws://127.0.0.1:${port}/`,
    photos: path.join(drive, 'Photos'),
    log: () => log,
    waitForLog,
    async stop() {
      child.kill('SIGTERM');
      await exited;
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zel-chromium-'));
  // a fresh profile each time (Playwright passes it as --user-data-dir)
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

const captureSteps = (pages) => [
  'wait-for 236 enabled',
  ...Array.from({ length: pages }, () => ['click 236', 'wait-for 236 enabled']).flat(),
  'click 237',
  'answer ok',
];

function fileBase64(file) {
  return fs.existsSync(file) ? fs.readFileSync(file).toString('base64') : null;
}

// A page of the developer's site with the client loaded as window.ZelCamera; the page may
// ask the test for the bytes of a file of the session's drive (window.hostFile).
async function ownPage(browser, site, bridge) {
  const page = await browser.newPage();
  await page.exposeFunction('hostFile', (fullName) =>
    fileBase64(path.join(bridge.photos, fullName.replace(/^D:\\Photos\\/, ''))),
  );
  await page.goto(site.origin + '/');
  await page.evaluate(async () => {
    window.ZelCamera = (await import('/zel-camera.js')).ZelCamera;
  });
  return page;
}

const cases = {
  // The demo page, as a visitor uses it: two pages captured, kept on disk (b = 0), shown
  // as pictures, each event's Base64 the exact bytes of its file.
  async demo() {
    const bridge = await startBridge({ operator: captureSteps(2) });
    const { browser, close } = await launch().catch(async (e) => {
      await bridge.stop();
      throw e;
    });
    try {
      const page = await browser.newPage();
      await page.goto(bridge.demo + '/');
      await page.uncheck('#delete');
      await page.click('#capture');
      await page.waitForSelector('body[data-state=done]', { timeout: 60000 });
      const pages = await page.evaluate(() => window.zelDemo.pages);
      check(pages.length === 2, 'two Zel_SaveFile events reached the page');
      pages.forEach((p, i) => {
        check(p.count === '2', `event ${i + 1} carries the count "2"`);
        check(p.fileName === `${i + 1}.jpg` && p.fullName === `D:\\Photos\\${i + 1}.jpg`, `event ${i + 1} names ${p.fullName}`);
        check(p.fileData === fileBase64(path.join(bridge.photos, p.fileName)), `event ${i + 1}: Base64 gives the file's bytes`);
      });
      const shown = await page.$$eval('#pages img', (imgs) => imgs.map((img) => img.complete && img.naturalWidth > 0));
      check(shown.length === 2 && shown.every(Boolean), 'both pages are shown as pictures');
      check((await page.textContent('#status')).includes('2 page'), 'the status says two pages were received');
    } finally {
      await close();
      await bridge.stop();
    }
  },

  // Only listed origins connect: the developer's own page once listed (a session with
  // b = 1: each file present while its event is handled, gone afterwards); another origin
  // and the opaque origin "null" are refused at the handshake; malformed messages are
  // answered with an error and change nothing.
  async origins() {
    const own = await ownSite();
    const other = await ownSite();
    const bridge = await startBridge({ operator: captureSteps(2), origins: [own.origin] });
    const { browser, close } = await launch().catch(async (e) => {
      await bridge.stop();
      throw e;
    });
    try {
      const foreign = await browser.newPage();
      await foreign.goto(other.origin + '/');
      const refused = await foreign.evaluate(async (url) => {
        const { ZelCamera } = await import('/zel-camera.js');
        try {
          await new ZelCamera({ url }).DoModal(0, 0);
          return 'connected';
        } catch (e) {
          return e.kind;
        }
      }, bridge.url);
      check(refused === 'connection', 'a page of an unlisted origin cannot connect');
      check(bridge.log().includes(`refused a page of origin "${other.origin}"`), 'the bridge refused it at the handshake');

      const opaque = await browser.newPage();
      await opaque.goto('data:text/html,<title>opaque</title>');
      const opened = await opaque.evaluate(
        (url) =>
          new Promise((resolve) => {
            const ws = new WebSocket(url);
            ws.onopen = () => resolve(true);
            ws.onclose = () => resolve(false);
          }),
        bridge.url,
      );
      check(!opened, 'a page of the opaque origin "null" cannot connect');

      const page = await ownPage(browser, own, bridge);
      const answers = await page.evaluate(
        (url) =>
          new Promise((resolve) => {
            const ws = new WebSocket(url);
            const got = [];
            ws.onopen = () => {
              for (const m of ['nonsense', '{"type":"DoModal","a":1.5,"b":0}', '{"type":"ack","seq":1}',
                               '{"type":"DoModal","a":0,"b":0,"c":0}', 'x'.repeat(5000)])
                ws.send(m);
            };
            ws.onmessage = (e) => {
              got.push(JSON.parse(e.data));
              if (got.length === 5) {
                ws.close();
                resolve(got);
              }
            };
          }),
        bridge.url,
      );
      check(answers.every((m) => m.type === 'error' && m.reason), 'each malformed message is answered with an error and a reason');

      const result = await page.evaluate(async (url) => {
        const cam = new ZelCamera({ url });
        const seen = [];
        cam.attachEvent('Zel_SaveFile', async (count, fullName, fileName, fileData) => {
          seen.push({ count, fileName, presentAndEqual: (await window.hostFile(fullName)) === fileData });
        });
        const events = await cam.DoModal(0, 1);
        return { events, seen };
      }, bridge.url);
      check(result.events === 2 && result.seen.length === 2, 'the listed page ran a session of two pages');
      check(result.seen.every((s) => s.presentAndEqual), 'each file was on disk, equal to its Base64, while its event was handled');
      check(!fs.existsSync(path.join(bridge.photos, '1.jpg')) && !fs.existsSync(path.join(bridge.photos, '2.jpg')),
            'with b = 1 both files are gone once acknowledged');
    } finally {
      await close();
      await bridge.stop();
      own.close();
      other.close();
    }
  },

  // One session at a time: while the first page's session runs (its handler has not
  // finished), a second page gets "busy"; the first then completes.
  async busy() {
    const own = await ownSite();
    const bridge = await startBridge({ operator: captureSteps(1), origins: [own.origin] });
    const { browser, close } = await launch().catch(async (e) => {
      await bridge.stop();
      throw e;
    });
    try {
      const first = await ownPage(browser, own, bridge);
      let eventArrived;
      const arrived = new Promise((resolve) => (eventArrived = resolve));
      await first.exposeFunction('eventArrived', () => eventArrived());
      await first.evaluate((url) => {
        window.released = new Promise((resolve) => (window.release = resolve));
        const cam = new ZelCamera({ url });
        cam.attachEvent('Zel_SaveFile', async () => {
          window.eventArrived();
          await window.released;
        });
        window.session = cam.DoModal(0, 0);
      }, bridge.url);
      await arrived;

      const second = await ownPage(browser, own, bridge);
      const answer = await second.evaluate(async (url) => {
        try {
          await new ZelCamera({ url }).DoModal(0, 0);
          return { kind: 'none' };
        } catch (e) {
          return { kind: e.kind, message: e.message };
        }
      }, bridge.url);
      check(answer.kind === 'busy' && /^busy: /.test(answer.message), `a second page gets "busy" (${answer.message})`);

      const events = await first.evaluate(async () => {
        window.release();
        return window.session;
      });
      check(events === 1, 'the first session then completes');
    } finally {
      await close();
      await bridge.stop();
      own.close();
    }
  },

  // A page closed in the middle of delivery (b = 1) loses no file: the acknowledged first
  // page is deleted, the second (delivered, never acknowledged) and third stay on disk
  // under their own names.
  async disconnect() {
    const own = await ownSite();
    const bridge = await startBridge({ operator: captureSteps(3), origins: [own.origin] });
    const { browser, close } = await launch().catch(async (e) => {
      await bridge.stop();
      throw e;
    });
    try {
      const page = await ownPage(browser, own, bridge);
      let secondArrived;
      const arrived = new Promise((resolve) => (secondArrived = resolve));
      const contents = {};
      await page.exposeFunction('secondArrived', () => secondArrived());
      await page.exposeFunction('keep', (name, data) => (contents[name] = data));
      await page.evaluate((url) => {
        const cam = new ZelCamera({ url });
        let n = 0;
        cam.attachEvent('Zel_SaveFile', async (count, fullName, fileName, fileData) => {
          await window.keep(fileName, fileData);
          if (++n === 2) {
            window.secondArrived();
            await new Promise(() => {}); // the page goes away while handling it
          }
        });
        cam.DoModal(0, 1).catch(() => {});
      }, bridge.url);
      await arrived;
      await page.close();
      await bridge.waitForLog('session ended');

      const files = fs.readdirSync(bridge.photos).sort();
      check(!files.includes('1.jpg'), 'the acknowledged page is deleted');
      check(files.includes('2.jpg') && files.includes('3.jpg'), `the unacknowledged pages stay on disk (${files.join(' ')})`);
      check(!files.some((f) => f.includes('undelivered')), 'no page is left under a held name');
      check(fileBase64(path.join(bridge.photos, '2.jpg')) === contents['2.jpg'], 'the kept page is the one delivered');
      check(fs.statSync(path.join(bridge.photos, '3.jpg')).size > 1000, 'the never delivered page is whole');
    } finally {
      await close();
      await bridge.stop();
      own.close();
    }
  },
};

if (!cases[caseName] || !hostProgram) {
  console.error(`usage: node bridge.test.mjs <${Object.keys(cases).join('|')}> <zel-camera-host>`);
  process.exit(2);
}
try {
  await cases[caseName]();
} catch (e) {
  ++failures;
  console.error(`FAILED: ${e.stack || e}`);
}
process.exit(failures ? 1 : 0);
