// The bridge's demo page: runs one capture session and shows each delivered page.
import { ZelCamera } from './zel-camera.js';

const form = document.getElementById('session');
const button = document.getElementById('capture');
const status = document.getElementById('status');
const list = document.getElementById('pages');

// What the page received, for whoever looks (tests read it).
const demo = (window.zelDemo = { pages: [], state: 'ready', error: null });

function setStatus(text, state) {
  status.textContent = text;
  demo.state = state;
  document.body.dataset.state = state;
}

function mimeOf(fileName) {
  return /\.bmp$/i.test(fileName) ? 'image/bmp' : 'image/jpeg';
}

form.addEventListener('submit', async (event) => {
  event.preventDefault();
  const cam = new ZelCamera({ url: `ws://${location.host}/` });
  cam.attachEvent('started', () => setStatus('The capture dialog is open on the desktop…', 'running'));
  cam.attachEvent('Zel_SaveFile', (count, fullName, fileName, fileData) => {
    demo.pages.push({ count, fullName, fileName, fileData });
    const item = document.createElement('li');
    const img = document.createElement('img');
    img.alt = fileName;
    img.src = `data:${mimeOf(fileName)};base64,${fileData}`;
    const caption = document.createElement('span');
    caption.textContent = `${fileName} (${demo.pages.length} of ${count}) — ${fullName}`;
    item.append(img, caption);
    list.append(item);
  });
  button.disabled = true;
  setStatus('Connecting to the capture bridge…', 'connecting');
  try {
    const limit = Number.parseInt(document.getElementById('limit').value, 10) || 0;
    const events = await cam.DoModal(limit, document.getElementById('delete').checked ? 1 : 0);
    setStatus(`Done: ${events} page(s) received.`, 'done');
  } catch (e) {
    demo.error = e.message;
    setStatus(e.message, e.kind === 'busy' ? 'busy' : 'failed');
  } finally {
    button.disabled = false;
  }
});
