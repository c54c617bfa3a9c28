// ZelCamera: the capture control for web pages, through the local bridge zel-camera-host.
// An ES module without dependencies. The names are those pages used with the control:
//
//   import { ZelCamera } from './zel-camera.js';
//   const cam = new ZelCamera({ url: 'ws://127.0.0.1:17345/' });
//   cam.attachEvent('Zel_SaveFile', (count, fullName, fileName, fileData) => { ... });
//   await cam.DoModal(0, 1);   // settles when the capture dialog has ended
//
// Handlers get the event's four values as the control passes them (fileData is the file's
// Base64 text). A handler may return a promise (an upload, say): the bridge waits for it
// before the next page, and with b = 1 deletes a file only once its handlers have finished.
// A handler that throws ends the session for this page: DoModal rejects, and the pages not
// yet handled stay on disk.

export const DEFAULT_URL = 'ws://127.0.0.1:17345/';

export class ZelCamera {
  #url;
  #handlers = new Map(); // event name -> Set of functions
  #socket = null;

  constructor({ url = DEFAULT_URL } = {}) {
    this.#url = url;
  }

  get url() {
    return this.#url;
  }

  // 'Zel_SaveFile' (also written 'onZel_SaveFile'), and 'started': the dialog is opening.
  attachEvent(name, fn) {
    if (typeof fn !== 'function') throw new TypeError('attachEvent: the handler must be a function');
    const key = ZelCamera.#eventName(name);
    if (!this.#handlers.has(key)) this.#handlers.set(key, new Set());
    this.#handlers.get(key).add(fn);
    return true;
  }

  detachEvent(name, fn) {
    this.#handlers.get(ZelCamera.#eventName(name))?.delete(fn);
  }

  addEventListener(name, fn) {
    this.attachEvent(name, fn);
  }

  removeEventListener(name, fn) {
    this.detachEvent(name, fn);
  }

  // Runs one capture session on the desktop: a = page limit of the raw-sensor camera (0 for
  // none), b = 1 deletes each file once the page has handled its event. Resolves with the
  // number of events when the dialog has ended; rejects with an Error whose `kind` is
  // 'busy' (another session runs), 'error' (refused or failed, with the bridge's reason) or
  // 'connection' (the bridge cannot be reached or went away).
  DoModal(a = 0, b = 0) {
    if (this.#socket) return Promise.reject(ZelCamera.#error('busy', 'this page already runs a capture session'));
    if (!Number.isInteger(a) || !Number.isInteger(b))
      return Promise.reject(new TypeError('DoModal: a and b must be integers'));
    return new Promise((resolve, reject) => {
      let socket;
      try {
        socket = new WebSocket(this.#url);
      } catch (e) {
        reject(ZelCamera.#error('connection', `cannot connect to the capture bridge at ${this.#url}: ${e.message}`));
        return;
      }
      this.#socket = socket;
      let settled = false;
      let chain = Promise.resolve(); // events are handled one after another, in order
      const finish = (error, value) => {
        if (settled) return;
        settled = true;
        this.#socket = null;
        if (socket.readyState === WebSocket.OPEN || socket.readyState === WebSocket.CONNECTING) socket.close();
        if (error) reject(error);
        else resolve(value);
      };

      socket.onopen = () => socket.send(JSON.stringify({ type: 'DoModal', a, b }));
      socket.onerror = () => {}; // the close that follows tells what happened
      socket.onclose = (e) => {
        finish(
          ZelCamera.#error(
            'connection',
            e.wasClean || e.code === 1000
              ? 'the capture bridge ended the connection before the session ended'
              : `cannot reach the capture bridge at ${this.#url} (is zel-camera-host running, and is this page's origin allowed?)`,
          ),
        );
      };
      socket.onmessage = (e) => {
        let message;
        try {
          message = JSON.parse(e.data);
        } catch {
          finish(ZelCamera.#error('error', 'the capture bridge sent a message that is not JSON'));
          return;
        }
        switch (message.type) {
          case 'started':
            chain = chain.then(() => this.#fire('started', []));
            break;
          case 'Zel_SaveFile':
            chain = chain
              .then(() =>
                this.#fire('Zel_SaveFile', [message.count, message.fullName, message.fileName, message.fileData]),
              )
              .then(
                () => {
                  if (!settled) socket.send(JSON.stringify({ type: 'ack', seq: message.seq }));
                },
                (err) => finish(err instanceof Error ? err : new Error(String(err))),
              );
            break;
          case 'done':
            chain.then(() => finish(null, message.events));
            break;
          case 'busy':
          case 'error':
            finish(ZelCamera.#error(message.type, `${message.type}: ${message.reason}`));
            break;
          default:
            break; // newer messages are ignored
        }
      };
    });
  }

  async #fire(name, args) {
    for (const fn of [...(this.#handlers.get(name) ?? [])]) await fn.apply(this, args);
  }

  static #eventName(name) {
    const text = String(name);
    return text.startsWith('on') ? text.slice(2) : text;
  }

  static #error(kind, message) {
    const error = new Error(message);
    error.kind = kind;
    return error;
  }
}
