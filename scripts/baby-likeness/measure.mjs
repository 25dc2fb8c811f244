// Judges the local backend's babies with an independent face-analysis network (age, gender and identity
// descriptors from @vladmandic/face-api, whose weights ship in its package; TensorFlow.js on WebAssembly).
// Usage: node measure.mjs <couples.tsv> <pictures folder>
//   couples.tsv: one couple a line, "name<TAB>first parent's file<TAB>second parent's file"
//   <pictures folder>/<name>/{boy,girl,boy-family,girl-family}.png, as corvel_baby_pictures writes them.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import jpeg from 'jpeg-js';
import { PNG } from 'pngjs';

const require = createRequire(import.meta.url);
const tf = require('@tensorflow/tfjs');
const wasm = require('@tensorflow/tfjs-backend-wasm');
const faceapi = require('@vladmandic/face-api/dist/face-api.node-wasm.js');

// The network's own line: two descriptors nearer than this are taken for the same person.
const samePersonLine = 0.6;

function decode(file) {
  const bytes = fs.readFileSync(file);
  const image = bytes[0] === 0x89 ? PNG.sync.read(bytes) : jpeg.decode(bytes, { useTArray: true, maxMemoryUsageInMB: 512 });
  const rgb = new Uint8Array(image.width * image.height * 3);
  for (let pixel = 0; pixel < image.width * image.height; pixel += 1) {
    rgb[pixel * 3] = image.data[pixel * 4];
    rgb[pixel * 3 + 1] = image.data[pixel * 4 + 1];
    rgb[pixel * 3 + 2] = image.data[pixel * 4 + 2];
  }
  return tf.tensor3d(rgb, [image.height, image.width, 3], 'int32');
}

// Every face of the picture with its descriptor, age and gender, largest first.
async function facesOf(file) {
  const tensor = decode(file);
  const options = new faceapi.SsdMobilenetv1Options({ minConfidence: 0.2, maxResults: 10 });
  const found = await faceapi.detectAllFaces(tensor, options).withFaceLandmarks().withFaceDescriptors().withAgeAndGender();
  tensor.dispose();
  return found
    .map((face) => ({
      box: face.detection.box,
      descriptor: face.descriptor,
      age: face.age,
      gender: face.gender,
      genderProbability: face.genderProbability,
    }))
    .sort((a, b) => b.box.area - a.box.area);
}

async function largestFace(file) {
  const faces = await facesOf(file);
  if (faces.length === 0) {
    throw new Error(`no face found in ${file}`);
  }
  return faces[0];
}

// The baby of a family picture: the lowest face, in front of its parents.
async function familyBaby(file) {
  const faces = await facesOf(file);
  if (faces.length === 0) {
    return null;
  }
  return faces.reduce((lowest, face) => (face.box.y + face.box.height / 2 > lowest.box.y + lowest.box.height / 2 ? face : lowest));
}

const distance = (a, b) => faceapi.euclideanDistance(a.descriptor, b.descriptor);
const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const fixed = (value, digits = 2) => (value === null || value === undefined ? '-' : value.toFixed(digits));

async function main() {
  const [couplesFile, folder] = process.argv.slice(2);
  if (!couplesFile || !folder) {
    console.error('usage: node measure.mjs <couples.tsv> <pictures folder>');
    process.exit(2);
  }
  wasm.setWasmPaths(path.join(path.dirname(require.resolve('@tensorflow/tfjs-backend-wasm')), path.sep));
  await tf.setBackend('wasm');
  await tf.ready();
  const models = path.join(path.dirname(require.resolve('@vladmandic/face-api/package.json')), 'model');
  await faceapi.nets.ssdMobilenetv1.loadFromDisk(models);
  await faceapi.nets.faceLandmark68Net.loadFromDisk(models);
  await faceapi.nets.faceRecognitionNet.loadFromDisk(models);
  await faceapi.nets.ageGenderNet.loadFromDisk(models);

  const couples = fs
    .readFileSync(couplesFile, 'utf8')
    .split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [name, first, second] = line.split('\t');
      return { name, parentFiles: [first, second] };
    });
  const adults = new Map();
  for (const couple of couples) {
    for (const file of couple.parentFiles) {
      if (!adults.has(file)) {
        adults.set(file, await largestFace(file));
      }
    }
  }

  console.log('couple\tbaby\tage\tgender\tp\tto parent 1\tto parent 2\tto parents\tto strangers\tnearer\tfamily baby to single');
  const babies = [];
  const rows = [];
  let passed = 0;
  let judged = 0;
  for (const couple of couples) {
    const parents = couple.parentFiles.map((file) => adults.get(file));
    const strangers = [...adults.entries()].filter(([file]) => !couple.parentFiles.includes(file)).map(([, face]) => face);
    for (const variant of ['boy', 'girl']) {
      const baby = await largestFace(path.join(folder, couple.name, `${variant}.png`));
      const family = await familyBaby(path.join(folder, couple.name, `${variant}-family.png`));
      const toParents = parents.map((parent) => distance(baby, parent));
      const toStrangers = mean(strangers.map((stranger) => distance(baby, stranger)));
      const nearer = mean(toParents) < toStrangers;
      const wantedGender = variant === 'boy' ? 'male' : 'female';
      const genderProbability = baby.gender === wantedGender ? baby.genderProbability : 1 - baby.genderProbability;
      const familyDistance = family ? distance(baby, family) : null;
      const ok = baby.age <= 12 && genderProbability >= 0.6 && nearer && familyDistance !== null && familyDistance < samePersonLine;
      passed += ok ? 1 : 0;
      judged += 1;
      babies.push({ couple, variant, face: baby });
      rows.push({ age: baby.age, genderProbability, nearer, familyDistance });
      console.log(
        [couple.name, variant, fixed(baby.age, 1), baby.gender, fixed(baby.genderProbability), ...toParents.map((d) => fixed(d)),
          fixed(mean(toParents)), fixed(toStrangers), nearer ? 'yes' : 'NO', fixed(familyDistance)].join('\t'),
      );
    }
  }

  // Babies of couples who share no parent, boy or girl: each should be another child.
  console.log('\nbabies of different couples (no parent shared)\tdistance');
  const apart = [];
  for (let i = 0; i < babies.length; i += 1) {
    for (let j = i + 1; j < babies.length; j += 1) {
      const [a, b] = [babies[i], babies[j]];
      if (a.couple.parentFiles.some((file) => b.couple.parentFiles.includes(file))) {
        continue;
      }
      const d = distance(a.face, b.face);
      apart.push(d);
      console.log(`${a.couple.name} ${a.variant} / ${b.couple.name} ${b.variant}\t${fixed(d)}`);
    }
  }
  const sameCoupleBoyGirl = couples.map((couple) => {
    const [boy, girl] = ['boy', 'girl'].map((variant) => babies.find((baby) => baby.couple === couple && baby.variant === variant));
    return distance(boy.face, girl.face);
  });
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  console.log(`\nboy and girl of the same couple: mean ${fixed(mean(sameCoupleBoyGirl))}`);
  console.log(`babies meeting age, gender, resemblance and family bars: ${passed} of ${judged}`);

  const ages = rows.map((row) => row.age);
  const rightSex = rows.filter((row) => row.genderProbability >= 0.6).length;
  const nearer = rows.filter((row) => row.nearer).length;
  const farApart = apart.filter((d) => d >= 0.5).length;
  const families = rows.map((row) => row.familyDistance);
  const worstFamily = families.some((d) => d === null) ? null : Math.max(...families);
  const bars = [
    ['every baby judged at most 12', `${ages.filter((age) => age <= 12).length} of ${rows.length}, oldest ${fixed(Math.max(...ages), 1)}`,
      ages.every((age) => age <= 12)],
    ["at least 75 % judged the variant's sex with p >= 0.6", `${rightSex} of ${rows.length} (${fixed((100 * rightSex) / rows.length, 0)} %)`,
      rightSex >= 0.75 * rows.length],
    ['every baby nearer its parents than the other adults', `${nearer} of ${rows.length}`, nearer === rows.length],
    ['babies of couples sharing no parent: at least 80 % at least 0.5 apart',
      `${farApart} of ${apart.length} (${fixed((100 * farApart) / Math.max(1, apart.length), 0)} %)`, farApart >= 0.8 * apart.length],
    ['babies of couples sharing no parent: median at least 0.55', fixed(median(apart)), median(apart) >= 0.55],
    ['every family baby within 0.6 of its single picture', `worst ${fixed(worstFamily)}`, worstFamily !== null && worstFamily < samePersonLine],
  ];
  console.log('\nbar\tfigure\tmet');
  for (const [bar, figure, met] of bars) {
    console.log(`${bar}\t${figure}\t${met ? 'pass' : 'FAIL'}`);
  }
}

main().catch((error) => {
  console.error(error.message ?? error);
  process.exit(1);
});
